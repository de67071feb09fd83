// What the tool prints of outside text: escapes for what could drive a terminal or hide, and
// JSON strings that any reader takes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/cli/CliText.h"

namespace {

TEST(CliText, PrintableEscapesWhatIsNotText) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"maps/a.vv4", "maps/a.vv4"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"tab\there\nnew", "tab\\there\\nnew"},
        {"back\\slash", "back\\\\slash"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"}, // UTF-8 stays
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},                    // a C1 control does not
        {"\xff\xfe", "\\xff\\xfe"},          // nor bytes that are no UTF-8
        {"\xc3", "\\xc3"},                   // nor a cut sequence
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"}, // nor an overlong one
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Printable(c.in), c.out) << c.out;
}

// UTF-8 of code points below 256 back to one byte each.
std::string Latin1(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        out += b < 0x80 ? char(b) : char((b & 0x1f) << 6 | (utf8[++i] & 0x3f));
    }
    return out;
}

TEST(CliText, JsonStringsParseBackToTheirBytes) {
    for (const std::string& text :
         {std::string("Town \"Hall\""), std::string("a\\b\n\t"), std::string("\x01\x1f\x7f"),
          std::string("Fu\xdf"
                      "ball")})
        EXPECT_EQ(Latin1(nlohmann::json::parse(JsonString(text)).get<std::string>()), text);
}

} // namespace
