#pragma once

#include "presentation/platform/FilePicker.h"

// FilePicker over QFileDialog, opened window-modally over the context's window. A dialog starts in the
// folder the user last chose a file in (with any dialog of this picker), else in the user's
// documents folder (the home folder when there is none). The app keeps one picker for its run.
class DesktopFilePicker : public FilePicker {
public:
    // `documentsFolder` stands in for the user's documents folder (tests); empty for the real one.
    explicit DesktopFilePicker(QString documentsFolder = {});

    QCoro::Task<std::optional<QString>> openFile(QWidget* context, QString title,
                                                 QList<FileTypeGroup> types) override;
    QCoro::Task<QStringList> openFiles(QWidget* context, QString title, QList<FileTypeGroup> types) override;
    QCoro::Task<std::optional<QString>> saveFile(QWidget* context, QString title, QString suggestedName,
                                                 QList<FileTypeGroup> types) override;

    // Where the next dialog starts.
    [[nodiscard]] QString startFolder() const;

private:
    void remember(const std::optional<QString>& chosen);

    QString m_documents;
    QString m_lastFolder;
};
