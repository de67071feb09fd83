#pragma once
// Editing operations read one a line, applied as the editor's tools and commands apply them.
#include <istream>
#include <string>

class CKromeditDoc;

class CEditScript {
public:
    explicit CEditScript(CKromeditDoc& doc);

    // Applies every line; stops at the first that does not parse, with "line N: why" in error.
    bool Run(std::istream& in, std::string& error);
    // One line; empty lines and those starting with '#' do nothing. False with a reason when
    // the line does not parse.
    bool RunLine(const std::string& line, std::string& error);

private:
    CKromeditDoc& m_doc;
    unsigned m_nOwner; // the current owner command; the owner command sets it
};
