#pragma once

// Some cases need what only root may do: mount a small tmpfs, or own a file
// as a second user. Such a case runs again in a user and mount namespace of
// its own, where the test is root, whoever started it. The mounts end with
// the namespace, so nothing is left on the machine when a case dies.
//
//   TEST(Disk, Full)
//   {
//       KEYMARSH_IN_OWN_NAMESPACE();
//       SmallTmpfs disk; ...
//   }
//
// KEYMARSH_IN_OWN_NAMESPACE_WITH_SECOND_USER() also maps the user's
// subordinate ids (/etc/subuid, /etc/subgid; newuidmap from uidmap), so that
// the case may give a file to uid 65534 there. Root runs such a case as it is.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace own_namespace {

inline constexpr char kInside[] = "KEYMARSH_TEST_IN_NAMESPACE";

// "start,count" of the ids /etc/subuid or /etc/subgid gives the user, empty
// when it gives none.
inline QString SubordinateIds(const QString& file, const QString& user, uid_t id)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(':');
        if (parts.size() == 3 && (QString::fromUtf8(parts[0]) == user || parts[0] == QByteArray::number(id)))
            return QString::fromUtf8(parts[1]) + ',' + QString::fromUtf8(parts[2]);
    }
    return {};
}

// The unshare arguments for the second users: inner 1.. onto the subordinate
// ids. Empty, with the reason in `why`, when the user has none.
inline QStringList SecondUserMaps(QString& why)
{
    const uid_t uid = ::getuid();
    const passwd* pw = ::getpwuid(uid);
    const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
    QStringList maps;
    for (const auto& [file, option] : {std::pair{"/etc/subuid", "--map-users="}, {"/etc/subgid", "--map-groups="}}) {
        const QString ids = SubordinateIds(QString::fromLatin1(file), user, uid);
        const qsizetype comma = ids.indexOf(',');
        if (comma < 0 || ids.mid(comma + 1).toLongLong() < 65534) {
            why = QStringLiteral("%1 gives %2 no 65534 ids of its own").arg(QString::fromLatin1(file), user);
            return {};
        }
        maps << QString::fromLatin1(option) + ids.left(comma) + QStringLiteral(",1,65534");
    }
    return maps;
}

// False inside the namespace: the case goes on there. True outside, after the
// case has run inside and its outcome was checked.
inline bool RanInOwnNamespace(bool secondUser)
{
    if (qEnvironmentVariableIsSet(kInside))
        return false;
    if (secondUser && ::geteuid() == 0)
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromUtf8(test->test_suite_name()) + '.' + QString::fromUtf8(test->name());
    QStringList args{"--user", "--map-root-user", "--mount"};
    if (secondUser) {
        QString why;
        const QStringList maps = SecondUserMaps(why);
        if (maps.isEmpty()) {
            ADD_FAILURE() << why.toStdString();
            return true;
        }
        args << maps;
    }
    args << QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget() << "--gtest_filter=" + name;

    QProcess inner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kInside), QStringLiteral("1"));
    inner.setProcessEnvironment(env);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(QStringLiteral("unshare"), args);
    const bool ended = inner.waitForFinished(300000);
    const QByteArray output = inner.readAll();
    EXPECT_TRUE(ended && inner.exitStatus() == QProcess::NormalExit && inner.exitCode() == 0
                && output.contains("[  PASSED  ] 1 test."))
        << "in a namespace of its own (unshare " << args.join(' ').toStdString() << "):\n"
        << output.toStdString();
    return true;
}

} // namespace own_namespace

#define KEYMARSH_IN_OWN_NAMESPACE()                                                                                    \
    do {                                                                                                               \
        if (own_namespace::RanInOwnNamespace(false))                                                                   \
            return;                                                                                                    \
    } while (false)

#define KEYMARSH_IN_OWN_NAMESPACE_WITH_SECOND_USER()                                                                   \
    do {                                                                                                               \
        if (own_namespace::RanInOwnNamespace(true))                                                                    \
            return;                                                                                                    \
    } while (false)
