#include "app/KromeditApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <ctime>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/StandardIconStyle.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/NewMapDlg.h"
#include "dialogs/PlayerTypesDlg.h"
#include "dialogs/PreferencesDlg.h"
#include "dialogs/ProgramIconImage.h"
#include "dialogs/SettingsStore.h"
#include "document/KromeditDoc.h"
#include "engine/DataLocation.h"
#include "engine/Random.h"
#include "engine/Sprites.h"
#include "interface/CommandIds.h"
#include "res/Resources.h"

// The document's two questions, each asked with a dialog made afresh over the main window.
class CKromeditApp::CDocumentQuestions : public INewMapDialog, public IPlayerTypesDialog {
public:
    explicit CDocumentQuestions(CKromeditApp& app) : m_app(app) {}
    bool Run(int& width, int& height) override {
        CNewMapDlg dialog(m_app.GetMainWnd());
        return dialog.Run(width, height);
    }
    bool Run(int race[8]) override {
        CPlayerTypesDlg dialog(m_app.GetMainWnd());
        return dialog.Run(race);
    }

private:
    CKromeditApp& m_app;
};

// Map files: a CKromeditDoc in a CChildFrame inside the main window.
class CKromeditApp::CMapTemplate : public CDocTemplate {
public:
    explicit CMapTemplate(CKromeditApp& app)
        : CDocTemplate(QString::fromLatin1(res::kDocTemplateString)), m_app(app) {}

    std::unique_ptr<CDocumentBase> CreateNewDocument() override {
        auto doc = std::make_unique<CKromeditDoc>();
        doc->SetMessages(&m_app.m_messages);
        doc->SetNewMapDialog(m_app.m_pQuestions.get());
        doc->SetPlayerTypesDialog(m_app.m_pQuestions.get());
        doc->SetUndoLevels(m_app.m_settings.m_nUndoLevels);
        return doc;
    }

    QWidget* CreateNewFrame(CDocumentBase& doc) override {
        return m_app.CreateChildFrame(static_cast<CKromeditDoc&>(doc));
    }

    void ActivateFrame(QWidget* frame) override {
        auto* child = static_cast<CChildFrame*>(frame);
        CMainFrame* main = m_app.GetMainWnd();
        child->showMaximized();
        main->MdiArea()->setActiveSubWindow(child);
        main->SetActiveChild(child);
        if (child->ShowTitle())
            main->OnActiveChildChanged();
    }

    void DestroyFrame(QWidget* frame) override {
        CMainFrame* main = m_app.GetMainWnd();
        frame->hide();
        if (main)
            main->MdiArea()->removeSubWindow(frame);
        frame->deleteLater();
        if (main)
            main->OnActiveChildChanged();
    }

    void SetFrameTitle(QWidget* frame, const QString& title) override {
        static_cast<CChildFrame*>(frame)->SetTitle(title);
        if (CMainFrame* main = m_app.GetMainWnd())
            main->OnActiveChildChanged();
    }

private:
    CKromeditApp& m_app;
};

namespace {

// A program started from its build folder by a path from elsewhere finds the data set it was
// built with, unless the working directory names game data of its own.
void UseDataBesideProgram() {
    if (QFileInfo::exists(QStringLiteral("data/maindat.krm")) ||
        QFileInfo::exists(QStringLiteral("path.krm")))
        return;
    const QString dir = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(dir + QStringLiteral("/data/maindat.krm")))
        SetDataStartDirectory(QFile::encodeName(dir).constData());
}

} // namespace

const QIcon& AppIcon() {
    // Window captions and the task bar want the small sizes only, each painted when first asked
    // for.
    static const QIcon icon = ProgramIcon({16, 24, 32, 48});
    return icon;
}

QString CKromeditApp::CommandLineOf(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

std::optional<QString> CKromeditApp::TerminalAnswer(const QString& commandLine) {
    const bool help = commandLine == QLatin1String("--help") || commandLine == QLatin1String("-h");
    const bool version = commandLine == QLatin1String("--version");
    // A map may have any name: one of these words names it when such a file exists.
    if ((!help && !version) || QFileInfo::exists(commandLine))
        return std::nullopt;
    if (version)
        return QStringLiteral("kromedit 0.5\n");
    return QStringLiteral(
        "usage: kromedit [MAP]\n"
        "The map editor of Kromhold. Opens the map file MAP (*.vv4), or no map without one;\n"
        "the whole text after the program's name is the one path, spaces and all.\n"
        "\n"
        "  -h, --help  show this text and end\n"
        "  --version   show the version and end\n"
        "\n"
        "A file of one of these names is opened as a map instead.\n"
        "Maps are made, checked and drawn from the command line with kromedit-cli.\n");
}

CKromeditApp::CKromeditApp(QString commandLine) : m_strCommandLine(std::move(commandLine)) {}

CKromeditApp::~CKromeditApp() {
    if (m_pDocManager) {
        m_pDocManager->CloseAllDocuments();
        m_recentFiles.WriteList();
    }
    // The map windows go now, and their documents with them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_pMainWnd.reset();
    SetDocumentMessages(nullptr);
}

bool CKromeditApp::InitInstance() {
    if (!CreateShell())
        return false;
    // The game data: errors of the disk and fatal errors answered by the desktop, the data found
    // beside the program when the working directory has none, the archives opened and the unit
    // sprites loaded.
    InstallDesktopErrorReporters();
    UseDataBesideProgram();
    StartupGameData();
    LoadUnitSprites();
    // A map named on the command line; a failure has shown its message.
    if (!m_strCommandLine.isEmpty())
        m_pDocManager->OpenDocumentFile(m_strCommandLine);
    // The main window shows maximised (it accepts dropped files from its creation on).
    m_pMainWnd->showMaximized();
    m_pMainWnd->OnActiveChildChanged();
    // The random tile variants and unit facings differ from one run to the next.
    SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    // About greets the user, in front of the main window.
    OnAppAbout();
    return true;
}

bool CKromeditApp::CreateShell() {
    // The three-dimensional look of dialogs and controls: Qt's Windows style draws the raised
    // and sunken edges the program was made with, and draws them cheaply.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(new CStandardIconStyle(style));
    // The profile: the program's name and its store, then the recent files and the one setting.
    QCoreApplication::setApplicationName(QString::fromLatin1(res::kAppName));
    QCoreApplication::setOrganizationName(QString::fromLatin1(res::kAppName));
    SetMessageBoxCaption(QString::fromLatin1(res::kAppName));
    // Ties the windows to the installed menu entry (kromedit.desktop), for the desktop's icon
    // and grouping.
    QGuiApplication::setDesktopFileName(QStringLiteral("kromedit"));
    m_recentFiles.ReadList();
    m_nPreviewPages = QSettings().value(QStringLiteral("Settings/PreviewPages"), 0).toInt();
    m_settings = LoadEditorSettings();
    // The template of map files, with the dialogs and messages its documents use.
    m_pQuestions = std::make_unique<CDocumentQuestions>(*this);
    m_pTemplate = std::make_unique<CMapTemplate>(*this);
    m_pDocManager = std::make_unique<CDocManager>(*m_pTemplate, m_recentFiles);
    SetDocumentMessages(&m_messages);
    // The main window with its menus, toolbar and status bar, not shown yet.
    m_pMainWnd = std::make_unique<CMainFrame>(*this);
    if (m_pMainWnd->OnCreate() != 0) {
        m_pMainWnd.reset();
        return false;
    }
    ApplySettings(m_settings);
    // Map files need no registration here: the desktop knows them from the installed .desktop
    // and MIME files.
    return true;
}

void CKromeditApp::ApplySettings(const EditorSettings& settings) {
    m_settings = settings;
    if (m_pDocManager)
        for (CDocumentBase* doc : m_pDocManager->Documents())
            if (auto* map = dynamic_cast<CKromeditDoc*>(doc))
                map->SetUndoLevels(settings.m_nUndoLevels);
    // One level is the 0.5 editor's Undo, which has no Redo.
    if (QAction* redo = m_pMainWnd ? m_pMainWnd->Commands().FindAction(ID_EDIT_REDO) : nullptr)
        redo->setVisible(settings.m_nUndoLevels > 1);
}

void CKromeditApp::OnEditPreferences() {
    CPreferencesDlg dialog(m_pMainWnd.get());
    EditorSettings settings = m_settings;
    if (!dialog.Run(settings))
        return;
    SaveEditorSettings(settings);
    ApplySettings(settings);
}

void CKromeditApp::OnAppAbout() {
    CAboutDlg about(m_pMainWnd.get());
    about.DoModal();
}

CChildFrame* CKromeditApp::CreateChildFrame(CKromeditDoc& doc) {
    auto* frame = new CChildFrame(*this, doc, m_pMainWnd->MdiArea()->viewport());
    frame->setWindowIcon(AppIcon());
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    m_pMainWnd->MdiArea()->addSubWindow(frame);
    if (!frame->OnCreateClient()) {
        m_pMainWnd->MdiArea()->removeSubWindow(frame);
        delete frame;
        return nullptr;
    }
    return frame;
}

const CCommandMap& CKromeditApp::GetCommandMap() const {
#define CMD_APP(id, handler, rule, ...)                                                            \
    CCommandEntry::Bind<&CKromeditApp::handler, &CKromeditApp::rule>(id),
    static const CCommandMap map{
#include "res/Commands.def"
    };
    return map;
}

void CKromeditApp::OnFileNew() {
    m_pDocManager->OnFileNew();
}

void CKromeditApp::OnFileOpen() {
    m_pDocManager->OnFileOpen();
}

void CKromeditApp::OnRecentFile(unsigned id) {
    const int index = int(id - ID_FILE_MRU_FIRST);
    if (index < m_recentFiles.GetSize())
        m_pDocManager->OpenDocumentFile(m_recentFiles[index]);
}

void CKromeditApp::OnUpdateRecentFile(CCmdUI& ui) {
    const int index = int(ui.m_nID - ID_FILE_MRU_FIRST);
    QAction* action = m_pMainWnd ? m_pMainWnd->Commands().FindAction(ui.m_nID) : nullptr;
    if (m_recentFiles.GetSize() == 0) {
        // An empty list shows one grey placeholder item.
        ui.Enable(false);
        ui.SetText(QStringLiteral("Recent File"));
        if (action)
            action->setVisible(index == 0);
        return;
    }
    const bool present = index < m_recentFiles.GetSize();
    ui.Enable(present);
    if (present)
        ui.SetText(m_recentFiles.MenuText(index));
    if (action)
        action->setVisible(present);
}

void CKromeditApp::OnAppExit() {
    if (m_pMainWnd)
        m_pMainWnd->close();
}

bool CKromeditApp::CloseAllForExit() {
    if (!m_pDocManager->SaveAllModified())
        return false;
    m_pDocManager->CloseAllDocuments();
    m_recentFiles.WriteList();
    return true;
}
