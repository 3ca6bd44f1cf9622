// A list's header that measures its size hint once per texts, font and style instead of after
// every section resize.
#include <functional>

#include <QFont>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "widgets/ListHeader.h"

namespace zorvek::test {
namespace {

// Counts how often the header measures a section.
class CountingHeader : public ListHeader
{
public:
    using ListHeader::ListHeader;
    // Counts sectionSizeFromContents calls; it is mutable because the override is const.
    mutable int measures = 0;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        ++measures;
        // Delegates so that the counting header measures exactly as ListHeader does.
        return ListHeader::sectionSizeFromContents(logicalIndex);
    }
};

// Two lists with the same texts and font, one with Qt's own header.
struct Lists
{
    // Gives both lists the same three labels and size, then installs ListHeader in kept only, so
    // any difference between their size hints comes from the header.
    Lists()
    {
        for (QTreeWidget* list : {&kept, &plain}) {
            list->setHeaderLabels({"Název", "Mód", "Mapa"});
            list->resize(400, 200);
        }
        ListHeader::install(&kept);
    }
    // Applies one change to both lists, kept first, so each comparison follows the same steps.
    void both(const std::function<void(QTreeWidget&)>& change)
    {
        change(kept);
        change(plain);
    }
    QTreeWidget kept;
    QTreeWidget plain;
};

TEST(ListHeaderTest, TheHintFollowsTextsFontAndStyleAsQtsOwn)
{
    Lists lists;
    EXPECT_EQ(lists.kept.header()->sizeHint(), lists.plain.header()->sizeHint());

    lists.both([](QTreeWidget& list) { list.headerItem()->setText(1, QStringLiteral("Mód\nhry")); });
    EXPECT_EQ(lists.kept.header()->sizeHint(), lists.plain.header()->sizeHint());

    QFont large = lists.plain.font();
    large.setPointSize(large.pointSize() * 3);
    lists.both([&](QTreeWidget& list) { list.setFont(large); });
    EXPECT_EQ(lists.kept.header()->sizeHint(), lists.plain.header()->sizeHint());
    // Shows that the font change really reached the header: a default list's header hint, doubled,
    // is still lower.
    EXPECT_GT(lists.kept.header()->sizeHint().height(), QTreeWidget().header()->sizeHint().height() * 2);

    // Adding sections and then a three-line label checks that new columns are measured too.
    lists.both([](QTreeWidget& list) { list.setColumnCount(5); });
    lists.both(
        [](QTreeWidget& list) { list.headerItem()->setText(4, QStringLiteral("Hráči\nna\nserveru")); });
    EXPECT_EQ(lists.kept.header()->sizeHint(), lists.plain.header()->sizeHint());
}

TEST(ListHeaderTest, ASectionResizeMeasuresNothingAgain)
{
    QTreeWidget list;
    // Set as the header before the labels, so its count covers the first measures.
    auto* header = new CountingHeader(&list);
    list.setHeader(header);
    list.setHeaderLabels({"Název", "Mód", "Mapa"});
    list.resize(400, 200);
    list.show();
    // Waiting until the window is exposed lets layout measure the header before the baseline count
    // is taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QSize hint = header->sizeHint();
    const int measured = header->measures;
    EXPECT_GT(measured, 0);

    // Three width changes of one section must leave both the hint and the count unchanged.
    for (int width : {40, 200, 90})
        list.setColumnWidth(1, width);
    EXPECT_EQ(header->sizeHint(), hint);
    EXPECT_EQ(header->measures, measured);

    // A text change must be measured anew, giving a taller hint and a higher count.
    list.headerItem()->setText(2, QStringLiteral("Mapa\nhry"));
    EXPECT_GT(header->sizeHint().height(), hint.height());
    EXPECT_GT(header->measures, measured);
}

TEST(ListHeaderTest, InstallKeepsTheHeadersSettings)
{
    QTreeWidget list;
    list.header()->setStretchLastSection(false);
    list.header()->setSectionsMovable(false);
    list.header()->setDefaultAlignment(Qt::AlignCenter);
    // install replaces the header and must carry over the three settings made beforehand and the
    // list's model.
    ListHeader* header = ListHeader::install(&list);
    EXPECT_EQ(list.header(), header);
    EXPECT_FALSE(header->stretchLastSection());
    EXPECT_FALSE(header->sectionsMovable());
    EXPECT_EQ(header->defaultAlignment(), Qt::AlignCenter);
    EXPECT_EQ(header->model(), list.model());
}

} // namespace
} // namespace zorvek::test
