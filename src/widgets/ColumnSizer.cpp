/*
 * Sizes a tree widget's columns to the wider of each column's header and its widest cell, and
 * stretches the last column to the viewport's edge. Rows added through addRow are Row items that
 * keep their own texts, while m_cells keeps, for each row and column, the width last counted, and
 * m_widthCounts keeps a count of cells for each width, so apply reads the widest cell from the end
 * of each column's map. Widths come from three layers: each cell's last two texts, each column's
 * last text, and a bounded hash. checkMeasures drops all three when the font or style changes, and
 * every writer calls it first. Row i of m_cells must stay top-level item i of the list.
 */
#include "widgets/ColumnSizer.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

namespace zorvek {

namespace {

// Text margin of an item view cell, as the style draws it on both sides.
int cellMargin(const QTreeWidget& list)
{
    // A focus-frame margin of 3 gives 2 * (3 + 1) = 8 pixels in all.
    return 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
}

// Sets the widths from the natural width of each column; the last one also takes
// what is left of the viewport.
void applyWidths(QTreeWidget* list, const std::vector<int>& natural)
{
    const int n = static_cast<int>(natural.size());
    int used = 0;
    for (int c = 0; c < n; ++c) {
        int width = natural[static_cast<std::size_t>(c)];
        // Viewport 500 with naturals 100, 150, 80: used is 250 before the last column, so it gets
        // max(80, 250) = 250.
        if (c == n - 1)
            width = std::max(width, list->viewport()->width() - used);
        // Skips resizing a section that already has this width.
        if (list->columnWidth(c) != width)
            list->setColumnWidth(c, width);
        used += width;
    }
}

} // namespace

int CellTextWidth(const QTreeWidget& list, const QString& text)
{
    // An empty cell needs no margin either, so its width of 0 never widens a column and is never
    // counted.
    if (text.isEmpty())
        return 0;
    // The item view lays text out with fractional advances: rounding down would elide it.
    return static_cast<int>(std::ceil(QFontMetricsF(list.font()).horizontalAdvance(text))) + cellMargin(list);
}

int HeaderTextWidth(const QTreeWidget& list, int column)
{
    // A negative size hint counts as zero.
    return std::max(0, list.header()->sectionSizeHint(column));
}

void ResizeColumnWidth(QTreeWidget* list)
{
    const int n = list->columnCount();
    std::vector<int> natural(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        int width = HeaderTextWidth(*list, c);
        // Every row is measured for every column, so the cost grows with rows times columns.
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            width = std::max(width, CellTextWidth(*list, list->topLevelItem(row)->text(c)));
        natural[static_cast<std::size_t>(c)] = width;
    }
    applyWidths(list, natural);
}

// A row of the sized list. It keeps its texts itself, so that several cells can change
// with one notification of the list instead of one per cell.
class ColumnSizer::Row : public QTreeWidgetItem
{
public:
    // Keeps at least one text slot even for a list with no columns.
    explicit Row(int columns) : m_texts(static_cast<std::size_t>(std::max(columns, 1)))
    {
        // The list's change notice covers as many columns as the item holds data for.
        QTreeWidgetItem::setData(static_cast<int>(m_texts.size()) - 1, Qt::DisplayRole, QString());
    }

    QVariant data(int column, int role) const override
    {
        if (isText(role) && column >= 0 && column < columns())
            return m_texts[static_cast<std::size_t>(column)];
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        // Roles other than text, and columns past the kept texts, go to the base item unchanged.
        if (!isText(role) || column < 0 || column >= columns()) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        // An unchanged text sends no change notice.
        if (store(column, value.toString()))
            changed();
    }

    // False when the text was already there.
    bool store(int column, const QString& text)
    {
        QString& kept = m_texts[static_cast<std::size_t>(column)];
        if (kept == text)
            return false;
        kept = text;
        return true;
    }

    void changed() { emitDataChanged(); }

private:
    static bool isText(int role) { return role == Qt::DisplayRole || role == Qt::EditRole; }
    int columns() const { return static_cast<int>(m_texts.size()); }

    std::vector<QString> m_texts;
};

// The column count is read once here; columns added to the list later are neither stored nor
// sized.
ColumnSizer::ColumnSizer(QTreeWidget* list)
    : m_list(list), m_columns(list->columnCount()), m_widthCounts(static_cast<std::size_t>(m_columns)),
      m_columnMeasured(static_cast<std::size_t>(m_columns)), m_font(list->font()),
      m_headerFont(list->header()->font()), m_style(list->style())
{
    m_batchNotice.setSingleShot(true);
    m_batchNotice.setInterval(0);
    // With the timer as the connection's context, the connection ends when the sizer and its timer
    // are destroyed.
    QObject::connect(&m_batchNotice, &QTimer::timeout, &m_batchNotice, [this] { announceBatch(); });
}

void ColumnSizer::clear()
{
    // The list deletes its items here, so m_cells must be emptied with them. A pending batch range
    // is left alone; announceBatch clamps it to the rows that remain.
    m_list->clear();
    m_cells.clear();
    for (auto& counts : m_widthCounts)
        counts.clear();
    // An empty header cache makes apply measure the headers again.
    m_headerWidths.clear();
    m_textWidths.clear();
    std::fill(m_columnMeasured.begin(), m_columnMeasured.end(), Measured{});
}

QTreeWidgetItem* ColumnSizer::addRow(const QStringList& texts)
{
    // Runs first so that this row's widths and those already counted come from the same fonts.
    checkMeasures();
    auto* item = new Row(m_columns);
    const int row = static_cast<int>(m_cells.size());
    // The cell entries must exist before cellWidth, which reads m_cells[row].
    m_cells.emplace_back(static_cast<std::size_t>(m_columns));
    for (int c = 0; c < m_columns && c < texts.size(); ++c) {
        // store, unlike setData, sends no notice for an item that is not yet in the list.
        item->store(c, texts[c]);
        const int width = cellWidth(row, c, texts[c]);
        m_cells.back()[static_cast<std::size_t>(c)].width = width;
        count(c, width, +1);
    }
    m_list->addTopLevelItem(item);
    return item;
}

ColumnSizer::Row* ColumnSizer::rowAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_cells.size()))
        return nullptr;
    // Returns null for an item the list holds that is not a Row.
    return dynamic_cast<Row*>(m_list->topLevelItem(row));
}

bool ColumnSizer::write(Row& item, int row, int column, const QString& text)
{
    // An unchanged text leaves the counts as they are and reports no change.
    if (!item.store(column, text))
        return false;
    int& width = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].width;
    const int newWidth = cellWidth(row, column, text);
    if (newWidth != width) {
        // The old width must be uncounted before the new one is counted, so that each cell is
        // counted once.
        count(column, width, -1);
        count(column, newWidth, +1);
        width = newWidth;
    }
    return true;
}

void ColumnSizer::setCell(int row, int column, const QString& text)
{
    Row* item = rowAt(row);
    if (!item || column < 0 || column >= m_columns)
        return;
    checkMeasures();
    if (write(*item, row, column, text))
        changed(*item, row);
}

void ColumnSizer::setRow(int row, std::span<const QString> texts)
{
    Row* item = rowAt(row);
    if (!item)
        return;
    checkMeasures();
    bool changed = false;
    const int n = std::min(m_columns, static_cast<int>(texts.size()));
    for (int c = 0; c < n; ++c)
        changed |= write(*item, row, c, texts[static_cast<std::size_t>(c)]);
    if (changed)
        this->changed(*item, row);
}

void ColumnSizer::changed(Row& item, int row)
{
    if (!m_batch) {
        item.changed();
        return;
    }
    // Rows 7, 3 and 9 changed in a batch leave the range at 3..9.
    m_batchFirst = m_batchFirst < 0 ? row : std::min(m_batchFirst, row);
    m_batchLast = std::max(m_batchLast, row);
}

void ColumnSizer::beginBatch()
{
    m_batch = true;
}

void ColumnSizer::endBatch()
{
    m_batch = false;
    // A timer that is already running carries the notice for this batch as well.
    if (m_batchFirst >= 0 && !m_noticesHeld && !m_batchNotice.isActive())
        m_batchNotice.start();
}

void ColumnSizer::holdNotices()
{
    m_noticesHeld = true;
    // The pending row range is kept for releaseNotices.
    m_batchNotice.stop();
}

void ColumnSizer::releaseNotices()
{
    if (!m_noticesHeld)
        return;
    m_noticesHeld = false;
    // Returns at once when no row is pending.
    announceBatch();
}

void ColumnSizer::announceBatch()
{
    const int first = m_batchFirst;
    // Rows may have gone since they were marked. With range 3..9 and 5 rows left, last becomes 4
    // and rows 3..4 are announced.
    const int last = std::min(m_batchLast, m_list->topLevelItemCount() - 1);
    // The range is reset before emitting, so rows written while views handle the signal begin a
    // new range.
    m_batchFirst = m_batchLast = -1;
    if (first < 0 || first > last)
        return;
    QAbstractItemModel* model = m_list->model();
    // One signal covers every column of each row in the range.
    emit model->dataChanged(model->index(first, 0), model->index(last, m_columns - 1));
}

void ColumnSizer::apply()
{
    checkMeasures();
    // The header view's own size hint is costly: it is taken once per list content.
    if (m_headerWidths.empty())
        for (int c = 0; c < m_columns; ++c)
            m_headerWidths.push_back(HeaderTextWidth(*m_list, c));
    std::vector<int> natural(static_cast<std::size_t>(m_columns));
    for (int c = 0; c < m_columns; ++c) {
        const auto& counts = m_widthCounts[static_cast<std::size_t>(c)];
        // Counts {40: 3, 85: 1} give 85, since only widths that some cell holds stay in the map.
        const int widest = counts.empty() ? 0 : counts.rbegin()->first;
        natural[static_cast<std::size_t>(c)] = std::max(m_headerWidths[static_cast<std::size_t>(c)], widest);
    }
    applyWidths(m_list, natural);
}

int ColumnSizer::cellWidth(int row, int column, const QString& text)
{
    if (text.isEmpty())
        return 0;
    Cell& cell = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    // A hit does not move older, so a new text replaces the slot filled longest ago, not the one
    // used least.
    for (const Measured& measured : cell.measured)
        if (measured.text == text)
            return measured.width;
    Measured& down = m_columnMeasured[static_cast<std::size_t>(column)];
    if (down.text != text)
        down = {text, textWidth(text)};
    // Cell slots start with empty texts, and an empty text never reaches this point, so unused
    // slots never match.
    cell.measured[cell.older] = down;
    cell.older ^= 1;
    return down.width;
}

int ColumnSizer::textWidth(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const auto known = m_textWidths.constFind(text);
    if (known != m_textWidths.constEnd())
        return *known;
    // Server texts are unbounded in number: the kept widths are bounded, not the texts.
    if (m_textWidths.size() >= kTextWidthLimit)
        m_textWidths.clear();
    const int width = CellTextWidth(*m_list, text);
    m_textWidths.insert(text, width);
    return width;
}

void ColumnSizer::checkMeasures()
{
    const QFont& font = m_list->font();
    const QFont& headerFont = m_list->header()->font();
    const QStyle* style = m_list->style();
    // isCopyOf only compares shared data, which makes it the cheap test taken on every write.
    if (style == m_style && m_font.isCopyOf(font) && m_headerFont.isCopyOf(headerFont))
        return;
    // Equal fonts held apart are only kept as copies again, for the quick test above.
    const bool same = style == m_style && font == m_font && headerFont == m_headerFont;
    m_font = font;
    m_headerFont = headerFont;
    m_style = style;
    // Equal fonts and the same style keep every width that was kept.
    if (same)
        return;
    m_headerWidths.clear();
    m_textWidths.clear();
    for (auto& row : m_cells)
        for (Cell& cell : row)
            cell.measured = {};
    std::fill(m_columnMeasured.begin(), m_columnMeasured.end(), Measured{});
    // Runs after every cache has been emptied, so each cell is measured with the new fonts.
    remeasureCells();
}

void ColumnSizer::remeasureCells()
{
    for (auto& counts : m_widthCounts)
        counts.clear();
    for (std::size_t r = 0; r < m_cells.size(); ++r) {
        const QTreeWidgetItem* item = m_list->topLevelItem(static_cast<int>(r));
        for (int c = 0; c < m_columns; ++c) {
            // Reads the texts back from the items, since the counts were cleared above.
            const int width = cellWidth(static_cast<int>(r), c, item->text(c));
            m_cells[r][static_cast<std::size_t>(c)].width = width;
            count(c, width, +1);
        }
    }
}

void ColumnSizer::count(int column, int width, int delta)
{
    if (width == 0)
        return; // empty cells never widen a column
    auto& counts = m_widthCounts[static_cast<std::size_t>(column)];
    const int n = (counts[width] += delta);
    // A width whose count drops to zero is erased, so the map's largest key always belongs to a
    // cell that is counted.
    if (n <= 0)
        counts.erase(width);
}

} // namespace zorvek
