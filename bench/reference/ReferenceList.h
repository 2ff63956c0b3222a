#pragma once

#include <QListView>

// The installed families as Qt's font database lists them, one fixed-height
// row each, drawn by ReferenceDelegate.
class ReferenceList : public QListView {
public:
    explicit ReferenceList(int pixelSize = 16, int itemHeight = 24, QWidget* parent = nullptr);
};
