#pragma once
// Editing operations read one a line, applied as the editor's tools and commands apply them.
#include <istream>
#include <string>
#include <vector>

class CKromeditDoc;
struct EditOperation;

class CEditScript {
public:
    explicit CEditScript(CKromeditDoc& doc);

    // Applies every line; stops at the first that does not parse, with "line N: why" in error.
    bool Run(std::istream& in, std::string& error);
    // One line; empty lines and those starting with '#' do nothing. False with a reason when
    // the line does not parse.
    bool RunLine(const std::string& line, std::string& error);

    using Words = std::vector<std::string>;
    // One operation of the table: its words, the operation's name first, already counted.
    using Handler = bool (CEditScript::*)(const Words& w, std::string& error);

private:
    bool Paint(const Words& w, std::string& error);
    bool Place(const Words& w, std::string& error);
    bool Oil(const Words& w, std::string& error);
    bool Select(const Words& w, std::string& error);
    bool Deselect(const Words& w, std::string& error);
    bool Delete(const Words& w, std::string& error);
    bool Owner(const Words& w, std::string& error);
    bool Side(const Words& w, std::string& error);
    bool Press(const Words& w, std::string& error);
    bool Undo(const Words& w, std::string& error);

    bool Cell(const Words& w, size_t at, int& x, int& y, std::string& error) const;

    // The table of operations, one row a name.
    static const EditOperation* FindOperation(const std::string& name);

    CKromeditDoc& m_doc;
    unsigned m_nOwner; // the current owner command; the owner command sets it
};
