#include "CharMap.h"

namespace fontctl {

TCharMap::TCharMap(QWidget* owner)
    : QWidget(owner)
{
    resize(350, 200);
}

int TCharMap::SelectedChar() const { return 32; }
void TCharMap::SetSelectedChar(int) {}

} // namespace fontctl
