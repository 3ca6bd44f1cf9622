#pragma once

#include <optional>

#include <QHeaderView>

class QTreeView;

namespace zorvek {

// The horizontal header of a list view, its size hint measured once per model, header texts,
// font and style. QHeaderView forgets its hint at every section resize and measures every
// section again when the view next lays itself out; a list whose columns follow its rows is
// resized by many of their changes, while nothing the hint depends on changed.
class ListHeader : public QHeaderView
{
public:
    explicit ListHeader(QWidget* parent = nullptr);

    // Gives the view a ListHeader in place of its header, with the old header's settings.
    static ListHeader* install(QTreeView* view);

    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    void forgetHint() { m_hint.reset(); }

    mutable std::optional<QSize> m_hint;
    QMetaObject::Connection m_textsChanged;
    QMetaObject::Connection m_modelReset;
};

} // namespace zorvek
