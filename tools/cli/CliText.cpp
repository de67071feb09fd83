/*
 * Makes outside text fit to print and writes the tool's errors. Printable walks its input once,
 * copying ASCII and accepted UTF-8 sequences and turning the other bytes into escapes; PathLabel
 * sends a real path through it. UsageError and CToolMessages end in PrintError, which writes its
 * message as it gets it, so escaping is the caller's part.
 */
#include "tools/cli/CliText.h"

#include <cstdio>

namespace {

void AppendEscape(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789abcdef";
    switch (c) {
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
}

// Length of the well-formed UTF-8 sequence at text[i] that is no C1 control, or 0.
size_t Utf8Length(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t n = 0;
    unsigned min = 0, code = 0;
    // C0 and C1 could only start overlong forms, and a lead above F4 only codes past 10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        n = 2, min = 0x80, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        n = 3, min = 0x800, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        n = 4, min = 0x10000, code = lead & 0x07;
    else
        return 0;
    if (i + n > text.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    // Below min the form is overlong: E0 82 A9 decodes to A9, under 800. D800 to DFFF are
    // surrogates, and codes under A0 are C1 controls, as C2 9B is 9B.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code < 0xA0)
        return 0;
    return n;
}

} // namespace

std::string Printable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Doubling keeps the escapes unambiguous: a real backslash followed by n prints as \\n, a
        // newline as \n.
        if (c == '\\') {
            out += "\\\\";
            ++i;
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++i;
        } else if (const size_t n = c >= 0x80 ? Utf8Length(text, i) : 0) {
            out.append(text, i, n);
            i += n;
        } else {
            // A refused lead byte is escaped alone and the next byte judged afresh, so C2 9B
            // becomes \xc2\x9b.
            AppendEscape(out, c);
            ++i;
        }
    }
    return out;
}

std::string JsonString(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out + "\"";
}

std::string PathLabel(const std::string& path, bool output) {
    if (path == "-")
        return output ? "standard output" : "standard input";
    return Printable(path);
}

void PrintError(const std::string& verb, const std::string& message) {
    // The temporary string lives until the call has returned, so its c_str is valid here.
    std::fprintf(stderr, "%s: %s%s\n", kProgramName, verb.empty() ? "" : (verb + ": ").c_str(),
                 message.c_str());
}

int UsageError(const std::string& verb, const std::string& message) {
    PrintError(verb, message);
    std::fprintf(stderr, "Try '%s%s%s --help' for more information.\n", kProgramName,
                 verb.empty() ? "" : " ", verb.c_str());
    return kExitUsage;
}

void CToolMessages::ShowMessage(const std::string& text) {
    PrintError(m_strVerb, text);
}

void CToolMessages::ShowFileMessage(const std::string& text, const std::string& path,
                                    const std::string& reason) {
    PrintError(m_strVerb, (path.empty() ? std::string() : PathLabel(path, false) + ": ") +
                              (reason.empty() ? text : reason));
}
