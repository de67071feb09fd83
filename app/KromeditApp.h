#pragma once
// The application object: start-up in its order, the document template of map files, and the
// application's own commands (New, Open, the recent files, Exit, About).
#include <QIcon>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/CommandRouting.h"
#include "platform/DocManager.h"
#include "platform/MessageBox.h"
#include "platform/RecentFileList.h"
#include "view/EditorSettings.h"

class CChildFrame;
class CKromeditDoc;
class CMainFrame;

// The program's icon (128 and 129), painted once for every window that shows it.
const QIcon& AppIcon();

class CKromeditApp : public CCmdTarget {
public:
    // commandLine: the whole text after the program's name, one path.
    explicit CKromeditApp(QString commandLine = QString());
    ~CKromeditApp() override;

    // The program's arguments (its name first) as the one path they name: the whole text after
    // the name, spaces and all.
    static QString CommandLineOf(const QStringList& arguments);
    // What a terminal gets instead of a window: the usage for "--help" or "-h", the version for
    // "--version", when that is the whole command line and names no file. Nothing otherwise.
    static std::optional<QString> TerminalAnswer(const QString& commandLine);

    // The start-up: CreateShell, the game data, the map on the command line, the main window
    // shown, the random seed, About. False ends the program.
    bool InitInstance();
    // The start-up's first part: the look, the profile, the template and the main window, not
    // shown yet. A benchmark that has loaded the game data itself starts the program with this
    // alone.
    bool CreateShell();
    void OnAppAbout();

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    CDocManager& DocManager() { return *m_pDocManager; }
    CRecentFileList& RecentFiles() { return m_recentFiles; }
    int PreviewPages() const { return m_nPreviewPages; }
    // The settings of the Preferences dialog, read from the profile at start.
    const EditorSettings& Settings() const { return m_settings; }
    // Takes effect at once: every open map's undo levels, Edit > Redo shown or not; the map
    // windows read the rest at the moment of use. Not written to the profile.
    void ApplySettings(const EditorSettings& settings);
    // Edit > Preferences...: the dialog; OK writes the settings and applies them.
    void OnEditPreferences();

    // The documents' window side, as the template asks for it.
    CChildFrame* CreateChildFrame(CKromeditDoc& doc);

    // File > Exit and the main window's close box: the save prompts, then every map closes.
    bool CloseAllForExit();

protected:
    const CCommandMap& GetCommandMap() const override;

private:
    // Command handlers and update rules.
    void OnFileNew();
    void OnFileOpen();
    void OnRecentFile(unsigned id);
    void OnUpdateRecentFile(CCmdUI& ui);
    void OnAppExit();

    class CMapTemplate;
    class CDocumentQuestions;

    QString m_strCommandLine;
    CRecentFileList m_recentFiles{4};
    int m_nPreviewPages = 0;
    EditorSettings m_settings;
    CMessageBoxMessages m_messages;
    std::unique_ptr<CDocumentQuestions> m_pQuestions;
    std::unique_ptr<CMapTemplate> m_pTemplate;
    std::unique_ptr<CDocManager> m_pDocManager;
    std::unique_ptr<CMainFrame> m_pMainWnd;
};
