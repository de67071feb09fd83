#pragma once
// New Map: the size of the map File > New makes. Always square; Large is checked every time the
// dialog opens, an earlier choice is not remembered.
//
// The document asks it through INewMapDialog: the shell gives the document an asker
// (CKromeditDoc::SetNewMapDialog) whose Run makes `CNewMapDlg dialog(mainWindow)` and returns
// dialog.Run(width, height); Cancel there abandons File > New.
#include <cstdint>

#include "interface/DocumentDialogs.h"
#include "platform/DialogBase.h"

class QRadioButton;

class CNewMapDlg : public CDialogBase, public INewMapDialog {
    Q_OBJECT
public:
    // 0 Large, 1 Medium, 2 Small, 3 Extra Small; -1 when none is checked.
    int32_t m_nSizeIndex = 0;
    int32_t m_nNewWidth = 128;
    int32_t m_nNewHeight = 128;

    explicit CNewMapDlg(QWidget* parent = nullptr);

    // The document's question (CKromeditDoc::SetNewMapDialog): one modal run from the
    // construction values, so one object may serve every File > New. False on Cancel, Escape
    // or the close box; otherwise width and height get the chosen size.
    bool Run(int& width, int& height) override;

    // The size button of an index, for whoever drives the dialog.
    QRadioButton* SizeButton(int index) const;

protected:
    void DoDataExchange(bool save) override;

private:
    CRadioGroup* m_pSizeGroup;
};
