#include "dialogs/ProgramIconImage.h"

#include <QImage>

#include "res/desktop/ProgramIcon.h"

QPixmap ProgramIconPixmap(int size) {
    const std::vector<uint8_t> rgba = PaintProgramIcon(size);
    const QImage image(rgba.data(), size, size, size * 4, QImage::Format_RGBA8888);
    // fromImage copies the pixels out of rgba.
    return QPixmap::fromImage(image);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : kProgramIconSizes)
        icon.addPixmap(ProgramIconPixmap(size));
    return icon;
}
