#pragma once
// The toolbar's image strip, painted by the program itself at start-up.
#include <QImage>

// One image of 16 x 15 pixels per button, in the order of res::ToolbarButtons without its gaps.
QImage PaintToolbarStrip();
// Image n of the strip.
QImage ToolbarImage(const QImage& strip, int n);
