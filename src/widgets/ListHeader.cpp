/*
 * Keeps the size hint that QHeaderView measures until something the hint rests on changes: the
 * section count, the sort indicator, a section hidden or shown, the model, its header texts or
 * reset, the font, the style or the layout direction. Each of these only drops the cached hint,
 * and sizeHint measures again when it is next asked. install swaps this header into a tree view,
 * and setModel moves the two model connections along with the model.
 */
#include "widgets/ListHeader.h"

#include <QEvent>
#include <QTreeView>

namespace zorvek {

ListHeader::ListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    connect(this, &QHeaderView::sectionCountChanged, this, &ListHeader::forgetHint);
    connect(this, &QHeaderView::sortIndicatorChanged, this, &ListHeader::forgetHint);
    // A section hidden or shown is resized from or to nothing; the hint is of the shown ones.
    connect(this, &QHeaderView::sectionResized, this, [this](int, int oldSize, int newSize) {
        // A width change such as 120 to 90 keeps the hint. A change from 120 to 0 (hiding) or from
        // 0 to 120 (showing) drops it.
        if (oldSize == 0 || newSize == 0)
            forgetHint();
    });
}

ListHeader* ListHeader::install(QTreeView* view)
{
    const QHeaderView* old = view->header();
    auto* header = new ListHeader(view);
    // A new header starts from QHeaderView's defaults, not from what the view set on its own
    // header (such as stretching the last section), so each setting is carried over before the
    // swap.
    header->setStretchLastSection(old->stretchLastSection());
    header->setSectionsMovable(old->sectionsMovable());
    header->setSectionsClickable(old->sectionsClickable());
    header->setHighlightSections(old->highlightSections());
    header->setDefaultAlignment(old->defaultAlignment());
    header->setCascadingSectionResizes(old->cascadingSectionResizes());
    header->setMinimumSectionSize(old->minimumSectionSize());
    header->setDefaultSectionSize(old->defaultSectionSize());
    header->setSortIndicatorShown(old->isSortIndicatorShown());
    header->setHidden(old->isHidden());
    // The view hands its model to the new header and deletes the old one.
    view->setHeader(header);
    return header;
}

void ListHeader::setModel(QAbstractItemModel* model)
{
    if (model == this->model())
        return;
    // The old model's connections go first, so a model no longer shown cannot drop this header's
    // hint.
    disconnect(m_textsChanged);
    disconnect(m_modelReset);
    QHeaderView::setModel(model);
    forgetHint();
    if (model) {
        m_textsChanged =
            connect(model, &QAbstractItemModel::headerDataChanged, this, &ListHeader::forgetHint);
        m_modelReset = connect(model, &QAbstractItemModel::modelReset, this, &ListHeader::forgetHint);
    }
}

QSize ListHeader::sizeHint() const
{
    // sizeHint is const, which is why the optional is mutable; an empty one means the hint is
    // measured again.
    if (!m_hint)
        m_hint = QHeaderView::sizeHint();
    return *m_hint;
}

bool ListHeader::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        forgetHint();
        break;
    default:
        break;
    }
    return QHeaderView::event(event);
}

} // namespace zorvek
