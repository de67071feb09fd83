#pragma once
// Editing operations read one a line, applied as the editor's tools and commands apply them.
// What the rules refuse is reported with its reason, which the editor itself keeps silent.
#include <functional>
#include <istream>
#include <span>
#include <string>
#include <vector>

class CKromeditDoc;
struct EditOperation;

class CEditScript {
public:
    enum class Result { Done, BadLine, Refused };
    // line number, the line, why it was refused.
    using RefusalSink = std::function<void(int, const std::string&, const std::string&)>;

    explicit CEditScript(CKromeditDoc& doc);

    // Each refusal goes to sink, and the run goes on; strict makes the first refusal end it.
    void SetRefusals(RefusalSink sink, bool strict);
    // Applies every line. Stops at the first that does not parse (BadLine) or, when strict, at
    // the first refusal (Refused); error is then "line N: why".
    Result Run(std::istream& in, std::string& error);
    // One line; empty lines do nothing, and a word starting with '#' ends the line. False with a
    // reason when the line does not parse; Refusal() then tells whether the rules refused it.
    bool RunLine(const std::string& line, std::string& error);
    const std::string& Refusal() const { return m_strRefusal; }

    // The operations' lines for the help, one a line.
    static std::string OperationSummary();

    using Words = std::vector<std::string>;
    using Handler = bool (CEditScript::*)(const Words& w, std::string& error);

private:
    bool Paint(const Words& w, std::string& error);
    bool Rect(const Words& w, std::string& error);
    bool Fill(const Words& w, std::string& error);
    bool Place(const Words& w, std::string& error);
    bool Oil(const Words& w, std::string& error);
    bool Select(const Words& w, std::string& error);
    bool Deselect(const Words& w, std::string& error);
    bool Delete(const Words& w, std::string& error);
    bool Owner(const Words& w, std::string& error);
    bool Side(const Words& w, std::string& error);
    bool Press(const Words& w, std::string& error);
    bool Undo(const Words& w, std::string& error);

    // Parses X Y at w[at]; false with error when they are not numbers. inside tells whether
    // the cell is on the map.
    bool ParseCell(const Words& w, size_t at, int& x, int& y, bool& inside,
                   std::string& error) const;
    void Refuse(const std::string& why) { m_strRefusal = why; }
    std::string OutsideTheMap(int x, int y) const;

    static std::span<const EditOperation> Operations();
    static const EditOperation* FindOperation(const std::string& name);

    CKromeditDoc& m_doc;
    unsigned m_nOwner; // the current owner command; the owner command sets it
    RefusalSink m_refusals;
    bool m_bStrict = false;
    std::string m_strRefusal;
};
