#ifndef DATEIDIALOG_H
#define DATEIDIALOG_H

#include "core/lumodbstring.h"
#include "core/qptrlist.h"

#include <QDialog>
#include <QString>

#include <functional>

class LumoDBSelector;
class QButtonGroup;
class QLineEdit;
class QRadioButton;

// One entry of a format table; a table ends with an entry whose name is null.
struct DateiFormat_t
{
    const char* name; // UTF-8, shown in the format list
    int id; // format code
};

// The dialog through which the office chooses a file to import or export together with its
// format. OK checks the name: an import file must exist and be readable, an export name gets the
// format's suffix and an existing file is only replaced when the user agrees.
class DateiDialog : public QDialog
{
    Q_OBJECT

public:
    // formats null: the built-in table of the direction; interactive null: no "interactive" button.
    DateiDialog(QWidget* parent, bool import, const DateiFormat_t* formats = nullptr, int defaultId = 5,
        bool* interactive = nullptr);
    ~DateiDialog() override;

    void setPath(const QString& dir);
    // Import: the format follows the file's kind where the list has it.
    void setFilename(const QString& name);
    void setInteractive(bool on);
    // The name when accepted, else a null string.
    QString getFilename();
    // The current format code (0 for none); with onlyIfAccepted 0 unless accepted.
    int getFormat(bool onlyIfAccepted);

    // The browser filter of a format code (ending in ";;", empty for codes without one) and the suffix
    // an export name gets (empty for none).
    static QString formatFilter(int code);
    static QString formatSuffix(int code);

    // Why an export may not go to a name (the final one, its suffix added): empty when it may.
    using Refusal = std::function<QString(const QString& name)>;
    // Runs the dialog over one format (name, code); the chosen file name, or a null string when cancelled.
    // title: what the file is chosen for, in place of the direction's title. A name refused is told
    // before anything is asked about it, and the dialog stays open for another.
    static QString askFile(QWidget* parent, bool import, const char* formatName, int code,
        const QString& title = QString(), const Refusal& refusal = nullptr);
    void setRefusal(const Refusal& check) { refusal = check; }

    // Any text (a name, a title) made into a safe file name; null when the user refused the change.
    static QString checkFilename(const QString& name, bool ask);

    // Runs the dialog; when the prompt service answers for the user, the name it gives goes through
    // the checks of OK like a typed one (the answer's filter, when given, names the format entry).
    int exec() override;

    LumoDBSelector* formatSelector() const { return selector; }
    QLineEdit* fileEdit() const { return edit; }

public slots:
    void done(int r) override;
    void BrowseFile();
    void toggleInteractiv(bool checked);

private:
    LumoDBSelector* selector = nullptr;
    QPtrList<LumoDBString*> formatList;
    QLineEdit* edit = nullptr;
    QString startDir;
    bool import;
    bool* interactive;
    QRadioButton* interactiveButton = nullptr;
    QButtonGroup* interactiveGroup = nullptr;
    Refusal refusal;
};

#endif
