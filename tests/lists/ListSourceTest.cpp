// Building a list file from the operator's source: the exact bytes written, and every fault
// and warning named with its line.
#include <gtest/gtest.h>

#include <string>

#include "lists/ListSource.h"

namespace zorvek {
namespace {

// One case of a source that must build cleanly. `name` becomes the test's suffix through the
// lambda at the end of the instantiation, `source` is the operator's UTF-8 text, and `bytes` is
// the whole file expected back, byte for byte.
struct WrittenCase
{
    const char* name;
    std::string source;
    std::string bytes;
};

class WrittenList : public testing::TestWithParam<WrittenCase>
{
};

// The streamed `front()` runs only when the expectation fails, so it is never called on an empty
// fault list.
TEST_P(WrittenList, HasTheBytesTheBrowserReads)
{
    const BuiltList built = BuildListFile(GetParam().source);
    EXPECT_TRUE(built.faults.empty()) << built.faults.front().message;
    EXPECT_EQ(built.bytes, GetParam().bytes);
}

// The cases cover several rules. Text is converted to Windows-1250 and every record ends in CR LF,
// even a last line with no line end at all. A leading BOM, lines starting with '#', and lines that
// are empty or hold only blanks are dropped. Blanks after the last semicolon go, but blanks inside
// fields stay. A source holding only comments gives zero bytes, not an error.
INSTANTIATE_TEST_SUITE_P(
    Sources, WrittenList,
    testing::Values(
        // Czech letters of Windows-1250: č 0xE8, ř 0xF8, ů 0xF9, Š 0x8A, ž 0x9E.
        WrittenCase{"CzechNamesInWindows1250WithCrLf",
                    "Černá ůčta;1.2.3.4;28960;EXE:;\nŠíp a žár;h.example.cz;1;http://www.example.cz;\n",
                    "\xC8"
                    "ern\xE1 \xF9\xE8ta;1.2.3.4;28960;EXE:;\r\n\x8A\xEDp a "
                    "\x9E\xE1r;h.example.cz;1;http://www.example.cz;\r\n"},
        WrittenCase{"CrLfSourceCommentsBlankLinesAndBom",
                    "\xEF\xBB\xBF# servery CoD4\r\n\r\n   "
                    "\r\nA;1.2.3.4;28960;EXE:;\r\n#B;1.2.3.4;1;EXE:;\r\nC;5.6.7.8;65535;EXE: x;",
                    "A;1.2.3.4;28960;EXE:;\r\nC;5.6.7.8;65535;EXE: x;\r\n"},
        WrittenCase{"BlanksAfterTheLastSemicolonDropped", "A;1.2.3.4;28960;EXE:;  \t\n",
                    "A;1.2.3.4;28960;EXE:;\r\n"},
        WrittenCase{"SpacesInsideFieldsKept", " A ;1.2.3.4;28960; EXE: ;\n", " A ;1.2.3.4;28960; EXE: ;\r\n"},
        WrittenCase{"EmptySourceGivesEmptyList", "# nic\n", ""}),
    [](const testing::TestParamInfo<WrittenCase>& info) { return std::string(info.param.name); });

struct FaultCase
{
    const char* name;
    std::string source;
    int line;
    const char* words; // part of the message
};

class RefusedSource : public testing::TestWithParam<FaultCase>
{
};

// `ASSERT_EQ` stops the test before `faults[0]` is indexed when the count is wrong. An empty
// `bytes` shows that a faulty source yields no partial list.
TEST_P(RefusedSource, WritesNothingAndNamesTheLine)
{
    const BuiltList built = BuildListFile(GetParam().source);
    EXPECT_TRUE(built.bytes.empty());
    ASSERT_EQ(built.faults.size(), 1u);
    EXPECT_EQ(built.faults[0].line, GetParam().line);
    EXPECT_NE(built.faults[0].message.find(GetParam().words), std::string::npos) << built.faults[0].message;
}

// Valid records are put in front of a bad line, so the fault has to carry that line's number and
// not the record's index.
const std::string kGood = "A;1.2.3.4;28960;EXE:;\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedSource,
    testing::Values(
        FaultCase{"CharacterOutsideWindows1250", kGood + "Jméno ★;1.2.3.4;1;EXE:;\n", 2, "U+2605"},
        FaultCase{"CharacterOutsideTheBasicPlane", kGood + kGood + "\xF0\x9F\x98\x80;1.2.3.4;2;EXE:;\n", 3,
                  "U+1F600"},
        FaultCase{"ThreeFieldsOnly", "# x\n" + kGood + "B;1.2.3.4;28960\n", 3, "má jich 2"},
        FaultCase{"SemicolonInTheName", "A;B;1.2.3.4;28960;EXE:;\n", 1, "„EXE:;“"},
        FaultCase{"TextAfterTheFourthSemicolon", "A;1.2.3.4;28960;EXE:;x\n", 1, "následuje ještě „x“"},
        FaultCase{"EmptyHost", "A;;28960;EXE:;\n", 1, "prázdný host"},
        FaultCase{"ErrorPageMarkerInAName", kGood + "Our DOCTYPE HTML PUBLIC server;1.2.3.4;1;EXE:;\n", 2,
                  "chybovou stránku"},
        FaultCase{"PortZero", "A;1.2.3.4;0;EXE:;\n", 1, "port „0“"},
        FaultCase{"PortTooLarge", "A;1.2.3.4;65536;EXE:;\n", 1, "port „65536“"},
        FaultCase{"PortWithBlank", "A;1.2.3.4; 28960;EXE:;\n", 1, "port „ 28960“"},
        FaultCase{"PortNotANumber", "A;1.2.3.4;x;EXE:;\n", 1, "port „x“"},
        FaultCase{"NotUtf8",
                  kGood + "\xC8"
                          "erna;1.2.3.4;1;EXE:;\n",
                  2, "UTF-8 (bajt 0xC8 ve sloupci 1)"},
        FaultCase{"CutUtf8AtTheEnd", "A;1.2.3.4;1;EXE:;\xC5", 1, "UTF-8"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(ListSource, MoreThan255RecordsAreRefusedAtThe256th)
{
    std::string source = "# hlavička\n";
    for (int i = 1; i <= 256; ++i)
        source += "S" + std::to_string(i) + ";10.0." + std::to_string(i / 200) + "." +
                  std::to_string(i % 200) + ";28960;EXE:;\n";
    const BuiltList built = BuildListFile(source);
    EXPECT_TRUE(built.bytes.empty());
    ASSERT_EQ(built.faults.size(), 1u);
    EXPECT_EQ(built.faults[0].line, 257);
    EXPECT_NE(built.faults[0].message.find("256"), std::string::npos);

    // `rfind` finds the start of the last record, so the resize leaves the header plus 255
    // complete lines.
    source.resize(source.rfind("S256"));
    const BuiltList full = BuildListFile(source);
    EXPECT_TRUE(full.faults.empty());
    EXPECT_EQ(full.records, 255);
}

TEST(ListSource, EveryFaultOfASourceIsNamed)
{
    const BuiltList built = BuildListFile("A;;0;EXE:;\nB;1.2.3.4\n\xFF\n");
    ASSERT_EQ(built.faults.size(), 4u);
    EXPECT_EQ(built.faults[0].line, 1); // empty host
    EXPECT_EQ(built.faults[1].line, 1); // port 0
    EXPECT_EQ(built.faults[2].line, 2);
    EXPECT_EQ(built.faults[3].line, 3);
}

struct WarningCase
{
    const char* name;
    std::string source;
    int line;
    const char* words;
};

class WarnedSource : public testing::TestWithParam<WarningCase>
{
};

// Warnings never stop a list from being written; the single warning carries the line of the later
// or odd record.
TEST_P(WarnedSource, IsWrittenWithTheWarning)
{
    const BuiltList built = BuildListFile(GetParam().source);
    EXPECT_TRUE(built.faults.empty());
    EXPECT_FALSE(built.bytes.empty());
    ASSERT_EQ(built.warnings.size(), 1u);
    EXPECT_EQ(built.warnings[0].line, GetParam().line);
    EXPECT_NE(built.warnings[0].message.find(GetParam().words), std::string::npos)
        << built.warnings[0].message;
}

// Duplicates are found by comparing the port as a number (028960 equals 28960) and the host
// regardless of letter case. The message points back to the first line. An EXE: marker in any
// other letter case, a file: link, an empty link and a host with a space each produce a warning.
INSTANTIATE_TEST_SUITE_P(
    Warnings, WarnedSource,
    testing::Values(WarningCase{"SameHostAndPortTwice", kGood + "B;1.2.3.4;028960;EXE:;\n", 2, "řádku 1"},
                    WarningCase{"SameHostInOtherLetters",
                                "A;Srv.example.cz;1;EXE:;\nB;srv.EXAMPLE.cz;1;EXE:;\n", 2, "řádku 1"},
                    WarningCase{"SmallExe", "A;1.2.3.4;1;exe:;\n", 1, "„exe:“"},
                    WarningCase{"MixedCaseExe", "A;1.2.3.4;1;Exe:;\n", 1, "„EXE:“"},
                    WarningCase{"FileLink", "A;1.2.3.4;1;file:///etc/passwd;\n", 1, "ani webová adresa"},
                    WarningCase{"EmptyLink", "A;1.2.3.4;1;;\n", 1, "ani webová adresa"},
                    WarningCase{"HostWithSpace", "A;my host;1;EXE:;\n", 1, "„my host“"}),
    [](const testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

TEST(ListSource, WebLinksAndGameServersNeedNoWarning)
{
    const BuiltList built =
        BuildListFile("A;1.2.3.4;1;EXE:;\nB;1.2.3.4;2;http://a.cz;\nC;1.2.3.4;3;HTTPS://a.cz;\n"
                      "D;1.2.3.4;4;www.a.cz;\nE;a-b.example.cz;5;xEXE:y;\n");
    EXPECT_TRUE(built.faults.empty());
    EXPECT_TRUE(built.warnings.empty()) << built.warnings.front().message;
    EXPECT_EQ(built.records, 5);
}

} // namespace
} // namespace zorvek
