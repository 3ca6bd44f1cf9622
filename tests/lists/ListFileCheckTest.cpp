// Checking a list file as the browser reads it: the rows it shows and every fault of the
// format named with its line.
#include <gtest/gtest.h>

#include <string>

#include "lists/ListFileCheck.h"

namespace zorvek {
namespace {

// Collects the row text of each checked record in order, so that a case can compare the whole list
// the browser would show in one expectation.
std::vector<std::string> rows(const ListCheck& check)
{
    std::vector<std::string> texts;
    for (const CheckedRecord& record : check.records)
        texts.push_back(record.rowText);
    return texts;
}

TEST(ListFileCheck, AGoodListHasItsRowsAndNoFinding)
{
    // The second argument is the digit pattern for row numbers: with "000" the first row is "001",
    // and with "00" it is "01", as the last check shows. The name arrives as raw single-byte text
    // and is expected back as the UTF-8 "Černá".
    const ListCheck check = CheckListFile("\xC8"
                                          "ern\xE1;1.2.3.4;28960;EXE:;\r\nWeb;1.2.3.4;80;www.example.cz;\r\n",
                                          "000");
    EXPECT_TRUE(check.faults.empty());
    EXPECT_TRUE(check.warnings.empty());
    ASSERT_EQ(check.records.size(), 2u);
    EXPECT_EQ(check.records[0].rowText, "001 Černá");
    EXPECT_EQ(check.records[0].name, "Černá");
    EXPECT_EQ(check.records[0].linkKind, LinkKind::Game);
    EXPECT_EQ(check.records[1].rowText, "002 Web");
    EXPECT_EQ(check.records[1].line, 2);
    EXPECT_EQ(check.records[1].linkKind, LinkKind::Web);
    EXPECT_EQ(rows(CheckListFile("A;h;1;EXE:;\r\n", "00")), std::vector<std::string>{"01 A"});
}

// One list file with exactly one finding. The fault field chooses whether the finding must be
// among the faults or the warnings. The line field is where it is reported, words is a fragment
// its message must contain, and rows are what the browser still shows despite it.
struct FindingCase
{
    const char* name;
    std::string bytes;
    bool fault; // else a warning
    int line;
    const char* words;
    std::vector<std::string> rows; // as the browser shows them
};

class ListFinding : public testing::TestWithParam<FindingCase>
{
};

TEST_P(ListFinding, IsNamedWithItsLine)
{
    const FindingCase& c = GetParam();
    const ListCheck check = CheckListFile(c.bytes, "000");
    // The other list must stay empty, so each case also proves that its finding is put in the
    // right class.
    const ListProblems& found = c.fault ? check.faults : check.warnings;
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? "none" : found[1].message);
    EXPECT_TRUE((c.fault ? check.warnings : check.faults).empty());
    EXPECT_EQ(found[0].line, c.line);
    EXPECT_NE(found[0].message.find(c.words), std::string::npos) << found[0].message;
    EXPECT_EQ(rows(check), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Findings, ListFinding,
    testing::Values(
        // The browser itself reads LF alone; a reader that keeps to the format drops the "B".
        FindingCase{"LfOnlyBreakAndTheLetterItSwallows",
                    "A;h;1;EXE:;\r\nAb;h;2;EXE:;\nBeta;h;3;EXE:;\r\n",
                    true,
                    2,
                    "spolkne i „B“",
                    {"001 A", "002 Ab", "003 Beta"}},
        FindingCase{"CrOnlyBreak", "A;h;1;EXE:;\rB;h;2;EXE:;\r\n", true, 1, "jen CR", {"001 A", "002 \rB"}},
        FindingCase{
            "NoBreakAtAll", "A;h;1;EXE:;B;h;2;EXE:;\r\n", true, 1, "chybí konec řádku", {"001 A", "002 B"}},
        FindingCase{"ErrorPageMarker",
                    "A;h;1;EXE:;\r\nDOCTYPE HTML PUBLIC;h;2;EXE:;\r\n",
                    true,
                    2,
                    "DOCTYPE HTML PUBLIC",
                    {"001 A", "002 DOCTYPE HTML PUBLIC"}},
        FindingCase{"EmptyFile", "", true, 0, "prázdný", {}},
        FindingCase{"BlankLineAfterTheLastRecord",
                    "A;h;1;EXE:;\r\n\r\n",
                    true,
                    2,
                    "za posledním záznamem",
                    {"001 A"}},
        FindingCase{
            "LastRecordWithoutItsFourSemicolons", "A;h;1;EXE:;\r\nB;h;2\r\n", true, 2, "(má 2)", {"001 A"}},
        FindingCase{"LastRecordWithoutBreak", "A;h;1;EXE:;", false, 1, "nekončí CR LF", {"001 A"}},
        FindingCase{"SmallExe", "A;h;1;exe:;\r\n", false, 1, "„exe:“", {"001 A"}},
        FindingCase{"PortNotANumber", "A;h;x;EXE:;\r\n", false, 1, "port „x“", {"001 A"}},
        FindingCase{"BadHost", "A;a b;1;EXE:;\r\n", false, 1, "host „a b“", {"001 A"}},
        FindingCase{
            "SameServerTwice", "A;h;1;EXE:;\r\nB;H;01;EXE:;\r\n", false, 2, "řádku 1", {"001 A", "002 B"}}),
    [](const testing::TestParamInfo<FindingCase>& info) { return std::string(info.param.name); });

TEST(ListFileCheck, The256thRecordIsNamedAndTheRowsStopAt255)
{
    std::string bytes;
    for (int i = 1; i <= 300; ++i)
        bytes += "S" + std::to_string(i) + ";10.0.0." + std::to_string(i % 250) + ";" + std::to_string(i) +
                 ";EXE:;\r\n";
    const ListCheck check = CheckListFile(bytes, "000");
    ASSERT_EQ(check.faults.size(), 1u);
    EXPECT_EQ(check.faults[0].line, 256);
    EXPECT_NE(check.faults[0].message.find("300"), std::string::npos);
    ASSERT_EQ(check.records.size(), 255u);
    EXPECT_EQ(check.records.back().rowText, "255 S255");
    EXPECT_EQ(check.records.back().line, 255);
}

TEST(ListFileCheck, ARecordShortOfASemicolonTakesInTheNextLine)
{
    // As the browser reads it: "A", "h", "1<CR><LF>B", "h", then "2;EXE:;" is left over.
    const ListCheck check = CheckListFile("A;h;1\r\nB;h;2;EXE:;\r\n", "000");
    ASSERT_EQ(check.faults.size(), 2u) << check.faults[0].message << "\n"
                                       << check.faults[1].message << "\n"
                                       << check.faults[2].message;
    EXPECT_EQ(check.faults[0].line, 1);
    EXPECT_NE(check.faults[0].message.find("řádků 1 až 2"), std::string::npos) << check.faults[0].message;
    EXPECT_EQ(check.faults[1].line, 2);
    EXPECT_NE(check.faults[1].message.find("(má 2)"), std::string::npos) << check.faults[1].message;
    ASSERT_EQ(check.records.size(), 1u);
    EXPECT_EQ(check.records[0].port, "1\r\nB");
}

TEST(ListFileCheck, ControlCharactersAreShownByName)
{
    // A BEL byte stands alone on the line after the last record. The message spells every control
    // byte by name, the line break included, so a fault in invisible bytes can still be read.
    const ListCheck check = CheckListFile("A;h;1;EXE:;\r\n\x07\r\n", "000");
    ASSERT_EQ(check.faults.size(), 1u);
    EXPECT_NE(check.faults[0].message.find("<0x07><CR><LF>"), std::string::npos) << check.faults[0].message;
}

} // namespace
} // namespace zorvek
