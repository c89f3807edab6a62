/*
 * Runs a modal file chooser and gives back the chosen path and filter number. DoModal turns the
 * '|' separated filter string into Qt name filters, and FilterExtension later reads the extension
 * back out of a selected one. The path and filter number are written only on IDOK, so a cancel
 * leaves them as they were.
 */
#include "platform/FileDialog.h"

#include "platform/Wnd.h"
#include "platform/qt/QtText.h"

#include "res/WinDefs.h"

#include <QApplication>
#include <QFileDialog>

namespace {

// "Text File(*.txt)|*.txt||" becomes "Text File(*.txt) (*.txt)".
QStringList NameFilters(const QString& filter) {
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Names and patterns alternate: "A|*.a;*.b||" splits into "A", "*.a;*.b" and two empty parts,
    // giving "A (*.a *.b)" before the empty name ends the loop.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) {
            break;
        }
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

// "*.bin" gives "bin"; patterns that are not one plain extension give nothing.
QString FilterExtension(const QString& filter) {
    // The last "(*." counts, since the name may hold one too: in "Text File(*.txt) (*.txt)", 24
    // characters long, open is 17 and the 3 characters from 20 are "txt".
    const qsizetype open = filter.lastIndexOf(QStringLiteral("(*."));
    if (open < 0 || !filter.endsWith(QLatin1Char(')'))) {
        return {};
    }
    const QString extension = filter.mid(open + 3, filter.size() - open - 4);
    return extension.contains(QLatin1Char(' ')) || extension.contains(QLatin1Char('*')) ? QString()
                                                                                        : extension;
}

} // namespace

INT_PTR CFileDialog::DoModal() {
    QWidget* parent = m_pParentWnd != nullptr ? m_pParentWnd->GetWidget() : nullptr;
    if (parent == nullptr) {
        parent = QApplication::activeModalWidget();
    }
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(m_bOpen != FALSE ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_bOpen != FALSE ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = NameFilters(ToQString(m_filter));
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(ToQString(m_defExt));
    // With no default extension, selecting a filter must not bring in a suffix.
    if (!m_defExt.empty()) {
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
                if (const QString extension = FilterExtension(filter); !extension.isEmpty()) {
                    dialog.setDefaultSuffix(extension);
                }
            });
    }
    if (!m_fileName.empty()) {
        dialog.selectFile(ToQString(m_fileName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return IDCANCEL;
    }
    m_path = ToU16(dialog.selectedFiles().constFirst());
    // Counts from 1; a filter not in the list gives -1 + 1 = 0.
    m_nFilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return IDOK;
}
