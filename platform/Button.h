#pragma once

#include "platform/Wnd.h"

// A push button; its text and enabled state come from CWnd.
class CButton : public CWnd {};
