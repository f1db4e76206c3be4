#include "support/TempDatabase.h"

#include <QCoreApplication>

#include <stdexcept>

namespace testsupport {

TempDatabase::TempDatabase(const QString& fileName, bool open) {
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder: " + m_dir.errorString().toStdString());
    m_helper = std::make_unique<DatabaseHelper>(m_dir.filePath(fileName));
    if (open)
        static_cast<void>(awaitTask(m_helper->database()));
}

TempDatabase::~TempDatabase() {
    // Queued outbox notices and deferred deletes of this database run before it goes.
    QCoreApplication::processEvents();
    m_helper.reset();
}

} // namespace testsupport
