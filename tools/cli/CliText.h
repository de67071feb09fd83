#pragma once
// How kromedit-cli talks: its name before every error, outside input shown safely, JSON text.
#include <string>

#include "platform/DocumentBase.h"

inline constexpr const char* kProgramName = "kromedit-cli";

// Exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitDataError = 1; // also: check found something
inline constexpr int kExitUsage = 2;     // also: a map or picture that cannot be read or written
inline constexpr int kExitRefused = 3;   // edit --strict: the rules refused an operation

// The text with control characters, DEL, C1 controls and bytes that are not UTF-8 shown as
// escapes (\n, \t, \x1b ...), and backslashes doubled: a file name or an input line can then
// neither drive the terminal nor hide.
std::string Printable(const std::string& text);
// A JSON string literal, quotes included; bytes above 127 are taken as Latin-1.
std::string JsonString(const std::string& text);
// What a path is called in messages: "standard input" or "standard output" for "-".
std::string PathLabel(const std::string& path, bool output);

// "kromedit-cli: [VERB: ]MESSAGE" on standard error.
void PrintError(const std::string& verb, const std::string& message);
// A usage error: the message, a hint to VERB --help, exit status 2.
int UsageError(const std::string& verb, const std::string& message);

// The document machinery's messages in the tool, one line each:
// "kromedit-cli: VERB: PATH: REASON", the system's reason where it gave one, else the text.
class CToolMessages : public CDocumentMessages {
public:
    void SetCommand(const std::string& verb) { m_strVerb = verb; }
    void ShowMessage(const std::string& text) override;
    void ShowFileMessage(const std::string& text, const std::string& path,
                         const std::string& reason) override;

private:
    std::string m_strVerb;
};
