#include "ReferenceList.h"

#include "ReferenceDelegate.h"

#include <QFontDatabase>
#include <QStringListModel>

ReferenceList::ReferenceList(QWidget* parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
    setItemDelegate(new ReferenceDelegate(this));
    auto* model = new QStringListModel(QFontDatabase::families(), this);
    setModel(model);
    setCurrentIndex(model->index(0, 0));
}
