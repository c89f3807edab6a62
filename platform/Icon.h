#pragma once

#include "platform/WinTypes.h"

class QIcon;
class QPixmap;

// The icon with this resource identifier, in all its sizes; null when there is none.
// Icons live as long as the program.
HICON LoadIconW(int nID);

const QIcon& IconOf(HICON hIcon);
QPixmap IconPixmap(HICON hIcon, int size);
