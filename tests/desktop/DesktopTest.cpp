// The installed desktop files as a desktop reads them: the menu entry that starts the editor on a
// map, the map type found by name and by content, the icon in every size of the theme.
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include "document/KromeditDoc.h"
#include "res/desktop/ProgramIcon.h"
#include "support/GameData.h"

namespace {

const QString kPrefix = QStringLiteral(KROMEDIT_INSTALL_PREFIX);
const QString kDataDir = kPrefix + "/" KROMEDIT_INSTALL_DATADIR;
const QString kMapType = QStringLiteral("application/x-kromedit-map");

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void EntryStartsTheInstalledEditorOnAMap() {
        const QList<QByteArray> lines =
            Read(kDataDir + "/applications/kromedit.desktop").split('\n');
        for (const char* line : {"Exec=kromedit %f", "Categories=Game;", "Icon=kromedit",
                                 "MimeType=application/x-kromedit-map;", "Type=Application"})
            QVERIFY2(lines.contains(line), line);
        QVERIFY2(QFile::exists(kPrefix + "/" KROMEDIT_INSTALL_BINDIR "/kromedit"),
                 "the entry's program is installed beside it");
    }

    void MapsAreKnownByNameAndByContent() {
        LoadDemoGameData();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CKromeditDoc doc;
        QVERIFY(doc.NewMap(32, 32));
        const QString saved = dir.filePath("saved.vv4");
        QVERIFY(doc.OnSaveDocument(saved.toStdString()));
        const QByteArray map = Read(saved);
        QVERIFY(Write(dir.filePath("renamed.dat"), map));
        // The signature only counts after the first chunk's header.
        QVERIFY(Write(dir.filePath("bare.dat"), "KROM MAP" + map));

        QMimeDatabase db;
        const QMimeType byName = db.mimeTypeForFile("any name.vv4", QMimeDatabase::MatchExtension);
        QCOMPARE(byName.name(), kMapType);
        QCOMPARE(byName.comment(), QString("kromed Document"));
        QCOMPARE(byName.globPatterns(), QStringList{"*.vv4"});
        QCOMPARE(
            db.mimeTypeForFile(dir.filePath("renamed.dat"), QMimeDatabase::MatchContent).name(),
            kMapType);
        QVERIFY(db.mimeTypeForFile(dir.filePath("bare.dat"), QMimeDatabase::MatchContent).name() !=
                kMapType);
    }

    void IconInEveryThemeSize() {
        for (int size : kProgramIconSizes) {
            const QString path =
                QString("%1/icons/hicolor/%2x%2/apps/kromedit.png").arg(kDataDir).arg(size);
            QImage icon;
            QVERIFY2(icon.load(path), qPrintable(path));
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(icon.hasAlphaChannel());
            // Rounded corners on a clear ground, a solid board in the middle.
            QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        }
    }
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
