/*
 * Keeps a line edit and a stored setting in step. A change of the text raises isEdited; the end of
 * editing or a chosen folder then runs updateProps(), which stores a good path or puts the old one
 * back. Without a key the edit's signals stay unconnected, so the text is neither checked nor
 * stored.
 */
#include "directoryinput.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

DirectoryInput::DirectoryInput(QWidget* parent, const QString& path, const char* keyText)
    : QWidget(parent)
    , key(keyText ? QString::fromUtf8(keyText) : QString())
    , value(path)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edit = new QLineEdit(path, this);
    layout->addWidget(edit);
    auto* browse = new QPushButton(tr("Browse ..."), this);
    browse->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(browse);
    connect(browse, &QPushButton::clicked, this, &DirectoryInput::BrowseDirs);
    if (keyText) {
        connect(edit, &QLineEdit::editingFinished, this, &DirectoryInput::updateProps);
        connect(edit, &QLineEdit::textChanged, this, &DirectoryInput::edited);
    }
}

void DirectoryInput::BrowseDirs()
{
    const QString dir
        = LumoPrompt::instance().askFileName(this, LumoPrompt::Directory, tr("Verzeichnisauswahl"), edit->text());
    if (dir.isEmpty())
        return;
    edit->setText(dir);
    // setText() does not emit editingFinished, so the check is started by hand.
    updateProps();
}

void DirectoryInput::edited()
{
    isEdited = true;
}

void DirectoryInput::updateProps()
{
    if (!isEdited)
        return;
    // Cleared before any warning: the box takes the focus from the edit, which can emit
    // editingFinished again and would repeat the check.
    isEdited = false;

    const QString text = edit->text();
    QString result;
    if (!text.isEmpty()) {
        const QFileInfo info(text);
        // The typed path goes into rich text: escaped, so it shows as typed.
        if (!info.exists()) {
            LumoPrompt::instance().warn(this, QString(),
                tr("Das angegebene Verzeichnis: <b>%1</b> existiert nicht!").arg(text.toHtmlEscaped()));
        } else if (!info.isDir()) {
            LumoPrompt::instance().warn(
                this, QString(), tr("<b>%1</b> ist kein Verzeichnis!").arg(text.toHtmlEscaped()));
        } else {
            result = info.absoluteFilePath();
        }
    }
    // An emptied field also ends here and gets its old path back, without a warning.
    if (result.isEmpty()) {
        edit->setText(value);
        isEdited = false; // putting the old path back is no edit
    } else if (!key.isEmpty()) {
        LumoProps::instance()->setString(key.toLatin1().constData(), result);
    }
    value = edit->text();
}
