/*
 * Builds the plain texts sent to support. signature() joins the optional name and e-mail, then
 * adds the product line and a platform name fixed at compile time; chatGreeting() and feedback()
 * both end with a signature passed in, so callers build the signature first.
 */
#include "presentation/screens/profile/SupportMessages.h"

#include <QStringList>

#if defined(Q_OS_WIN)
const QString SupportMessages::kPlatformName = QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
const QString SupportMessages::kPlatformName = QStringLiteral("macOS");
#else
const QString SupportMessages::kPlatformName = QStringLiteral("Linux");
#endif

QString SupportMessages::signature(const std::optional<QString>& name, const std::optional<QString>& email) {
    QStringList who;
    if (name && !name->isEmpty())
        who << *name;
    if (email && !email->isEmpty())
        who << *email;
    // With no usable name or e-mail the join is empty, so the first line is only the dash and a
    // space.
    return QStringLiteral("\u2014 ") + who.join(QStringLiteral(" \u00b7 ")) + QLatin1Char('\n') +
           productLine() + QStringLiteral(" (") + kPlatformName + QLatin1Char(')');
}

QString SupportMessages::chatGreeting(const QString& signature) {
    return QStringLiteral("Hi Quillora support,\n\n\n") + signature;
}

QString SupportMessages::feedback(int rating, const QString& message, const QString& signature) {
    // Ratings outside 0..5 are clamped first: 7 gives five filled stars and "(5/5)", and -2 gives
    // five empty stars and "(0/5)".
    const int stars = qBound(0, rating, 5);
    QString text = QStringLiteral("Quillora feedback: ") + QString(stars, QChar(0x2605)) +
                   QString(5 - stars, QChar(0x2606)) + QStringLiteral(" (%1/5)\n").arg(stars);
    if (!message.isEmpty())
        text += QLatin1Char('\n') + message + QLatin1Char('\n');
    return text + QLatin1Char('\n') + signature;
}

QString SupportMessages::productLine() {
    return QStringLiteral("Quillora v") + kAppVersion;
}
