#include "SkinHost.h"

namespace skinui {

TSkinHost* MainSkinHost = nullptr;

} // namespace skinui
