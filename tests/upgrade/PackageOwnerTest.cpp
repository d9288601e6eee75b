#include "PackageOwner.h"
#include "FolderFixture.h"

#include <QFile>

namespace {

void WriteList(const QString& folder, const QString& package, const QByteArray& lines)
{
    QDir().mkpath(folder);
    QFile list(QDir(folder).filePath(package + ".list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    ASSERT_EQ(list.write(lines), lines.size());
}

class PackageOwnerTest : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        lists_ = root_.filePath("dpkg-info");
        WriteFiles(install_, StandardInstall());
        const QByteArray program = QFile::encodeName(install_ + "/Keymarsh");
        WriteList(lists_, "other-tool", "/.\n/usr\n/usr/bin\n/usr/bin/Keymarshal\n");
        WriteList(lists_, "keymarsh", "/.\n/usr\n" + program + "\n" + program + ".1.gz\n");
    }
    QString lists_;
};

TEST_F(PackageOwnerTest, FindsThePackageThatListsTheFile)
{
    EXPECT_EQ(PackageOwner::OwningPackage(install_ + "/Keymarsh", lists_), "keymarsh");
    // Reached through a link to its folder, it is the same file.
    ASSERT_TRUE(QFile::link(install_, root_.filePath("linked")));
    EXPECT_EQ(PackageOwner::OwningPackage(root_.filePath("linked") + "/Keymarsh", lists_), "keymarsh");
    // A relative path is taken from the current folder.
    EXPECT_EQ(PackageOwner::OwningPackage(QDir::current().relativeFilePath(install_ + "/Keymarsh"), lists_),
              "keymarsh");
}

TEST_F(PackageOwnerTest, OtherFilesBelongToNoPackage)
{
    for (const QString& path : {install_ + "/HelpContents.hcs", install_ + "/Keymarsh.1", install_ + "/Keymars",
                                root_.filePath("elsewhere/Keymarsh"), QStringLiteral("/usr/bin/Keymarsh")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(PackageOwner::OwningPackage(path, lists_), "");
    }
    EXPECT_EQ(PackageOwner::OwningPackage(install_ + "/Keymarsh", root_.filePath("no-such-folder")), "");
}

// The machine's own dpkg database: dpkg lists its program, and coreutils
// lists /bin/ls, which on a merged /usr is the file /usr/bin/ls.
TEST(PackageOwner, ReadsTheSystemsPackageLists)
{
    EXPECT_EQ(PackageOwner::OwningPackage("/usr/bin/dpkg"), "dpkg");
    EXPECT_EQ(PackageOwner::OwningPackage("/usr/bin/ls"), "coreutils");
    EXPECT_EQ(PackageOwner::OwningPackage("/bin/ls"), "coreutils");
    EXPECT_EQ(PackageOwner::OwningPackage("/usr/bin/Keymarsh-none"), "");
}

} // namespace
