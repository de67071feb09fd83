#pragma once
// The mini-map window of a map document: a small tool window titled "MiniMap" over the main
// window, showing the whole map's terrain at one pixel a cell (a map above 256 cells a side
// scaled down to fit 256 pixels), the map's title in its picture's tooltip. It shows no units;
// Escape closes it as its close box does. Unless the map window's settings say otherwise
// (IMiniMapParentFrame), it draws no frame of the visible area and a click only beeps; with
// them, a click or drag centres the active pane on the cell and a frame shows what it shows.
//
// How the map window (CChildFrame) uses it:
//  - Making it, once per document, right after the map views (OnCreateClient):
//        m_pMiniFrame = CKromeditMiniFrameWnd::CreateMiniMap(doc, *this, *subWindow, *mainFrame);
//    with this as the IMiniMapParentFrame, subWindow the map window as it sits in the main
//    window (its top left places the mini-map at (left, top + 20)), mainFrame the owner the
//    mini-map stays above. It starts hidden; null when the document has its mini-map already.
//    Make it once subWindow has its place in the main window (after QMdiArea::addSubWindow),
//    since that place is read here.
//  - View > Mini Map (OnMiniMap): flip m_bMiniMap, then m_pMiniFrame->setVisible(m_bMiniMap).
//    Shown again, it is where it was. Its close box calls the parent frame's OnMiniMap, so the
//    flag and the window stay in step; the window is only hidden, never destroyed by it.
//  - After a colour-cycling step, m_pMiniFrame->View()->update() shows the turned colours;
//    nothing is rebuilt.
//  - It is destroyed with the map window (when subWindow or the parent frame is destroyed) or
//    when the shell deletes it; the main window's destruction destroys it too, so keep
//    m_pMiniFrame as a QPointer. Its view leaves the document when it goes, and a document
//    destroyed first leaves the mini-map blank.
#include <QList>
#include <QRgb>
#include <QWidget>

#include "minimap/MiniMapPicture.h"
#include "platform/DocumentBase.h"

class CKromeditDoc;
class QPainter;

// The map window as the mini-map's close box reaches it, and, where the settings ask for it, the
// mini-map's click and its frame of the view.
class IMiniMapParentFrame {
public:
    virtual ~IMiniMapParentFrame() = default;
    // View > Mini Map: flips the map window's flag and shows or hides the mini-map.
    virtual void OnMiniMap() = 0;
    // "Click on the mini-map moves the view": false keeps the beep.
    virtual bool MiniMapMovesView() const { return false; }
    // Centres the map window's active pane on the cell.
    virtual void CentreViewOn(int cellX, int cellY) { (void)cellX, (void)cellY; }
    // "Show the view on the mini-map": the cells the active pane shows (right and bottom
    // exclusive); false for no frame.
    virtual bool ViewOnMiniMap(Rect& cells) const {
        (void)cells;
        return false;
    }
};

// The mini-map's client: a view of the document whose picture follows every update: the cells a
// hint names, or the whole map for an update without one. Hidden, it only notes that its picture
// is behind, and brings it up to date when it is shown or its picture is asked for.
class CKromeditMiniView : public QWidget, public CViewBase {
    Q_OBJECT
public:
    explicit CKromeditMiniView(QWidget* parent = nullptr);

    // A hint (cells) updates those cells' pixels, no hint the whole picture; a new map size
    // resizes the frame to it, keeping the frame's top left.
    void OnUpdate(CViewBase* sender, long hint, const Rect* hintRect) override;
    void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

    // Up to date with the document, also while hidden.
    const CMiniMapPicture& Picture() const;

    // What a click sounds: QApplication::beep, or whatever a test listens with.
    static void (*s_pBeep)();

    // The frame of the view drawn over the picture, in shown pixels; empty when none is.
    QRect ViewFrame() const { return m_rcFrame; }
    // The frame's two colours: dark outside, light inside, so that it reads on any terrain.
    static constexpr QRgb kFrameOuter = 0xFF000000;
    static constexpr QRgb kFrameInner = 0xFFFFFFFF;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CKromeditDoc* Document() const;

    // Rebuilt whole when next needed, after updates that came while hidden.
    mutable CMiniMapPicture m_picture;
    mutable bool m_bBehind = false;
    // The scaled picture of a large map, kept between paints: a paint averages again only the
    // blocks changed since (m_rcScaledDirty), or all of it when the picture was rebuilt or the
    // colours turned.
    mutable bool m_bScaledStale = true;
    QImage m_scaled;
    QList<QRgb> m_scaledColours;
    QRect m_rcScaledDirty;
    // The shown frame of the view, and the timer that follows the view's scrolling while the
    // mini-map is shown.
    QRect FrameFor(const Rect& cells) const;
    void PaintFrame(QPainter& painter) const;
    IMiniMapParentFrame* ParentFrame() const;
    void FollowView();
    void MoveViewTo(QPoint shown);
    QRect m_rcFrame;
    int m_nFollowTimer = 0;
    bool m_bDragging = false;
    QList<QRgb> m_colorTable;
};

class CKromeditMiniFrameWnd : public QWidget {
    Q_OBJECT
public:
    static CKromeditMiniFrameWnd* CreateMiniMap(CKromeditDoc& doc, IMiniMapParentFrame& parentFrame,
                                                QWidget& mapWindow, QWidget& owner);

    CKromeditMiniView* View() const { return m_pView; }
    IMiniMapParentFrame* ParentFrame() const { return m_pParentFrame; }

protected:
    // The close box hides the window through the map window's Mini Map command; the window is
    // hidden, never destroyed.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CKromeditMiniFrameWnd(IMiniMapParentFrame& parentFrame, QWidget& owner);

    IMiniMapParentFrame* m_pParentFrame;
    CKromeditMiniView* m_pView;
};
