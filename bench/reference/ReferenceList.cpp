/*
 * Shows a snapshot of the font families taken at construction.
 */
#include "ReferenceList.h"

#include "ReferenceDelegate.h"

#include <QFontDatabase>
#include <QStringListModel>

ReferenceList::ReferenceList(int pixelSize, int itemHeight, QWidget* parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
    setItemDelegate(new ReferenceDelegate(pixelSize, itemHeight, this));
    auto* model = new QStringListModel(QFontDatabase::families(), this);
    setModel(model);
    // Setting a model brings a new selection model, so the current entry comes after it.
    setCurrentIndex(model->index(0, 0));
}
