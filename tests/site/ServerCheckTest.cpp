#include "site/ServerCheck.h"

#include "platform/network/NetworkServerProbe.h"
#include "site/SiteFixture.h"
#include "support/LoopbackHttpServer.h"

#include <QElapsedTimer>
#include <QFile>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

class ServerChecking : public SiteTest
{
protected:
    ServerChecking()
    {
        site = space.makeFolder(QStringLiteral("site"));
        addProject(QStringLiteral("Series A"), QStringLiteral("m/Series A"), {QStringLiteral("01 #1.mp4")});
    }
    FirstEpisode episode() const
    {
        return findFirstEpisode(space.workspace(), projects.names(), space.path(QStringLiteral("m")));
    }
    std::optional<QString> check(const QString &link) const
    {
        return ServerCheck(const_cast<NetworkServerProbe *>(&probe)).failureLine(link, episode());
    }
    // What the pages ask for, served at `root` ("/" or "/sub/").
    void serveSite(const QString &root, const LoopbackResponse &response = {})
    {
        server.serve(root + QStringLiteral("movie/Series%20A/01%20%231.mp4"), response);
        server.serve(root + QStringLiteral("Image/Series%20A.jpg"), response);
    }

    QString site;
    LoopbackHttpServer server;
    NetworkServerProbe probe;
};

} // namespace

TEST_F(ServerChecking, TheSiteRootIsTheLinkUpToItsLastSlash)
{
    const QString expected[][2] = {
        {QStringLiteral("http://h"), QStringLiteral("http://h/")},
        {QStringLiteral("http://h/videos/index.html"), QStringLiteral("http://h/videos/")},
        {QStringLiteral("http://h/videos/"), QStringLiteral("http://h/videos/")},
        {QStringLiteral("https://h/videos?x=1#top"), QStringLiteral("https://h/")},
        {QStringLiteral("file:///srv/site/index.html"), QStringLiteral("file:///srv/site/")},
    };
    for (const auto &[link, root] : expected)
        EXPECT_EQ(ServerCheck::siteRoot(link).toString(), root) << link.toStdString();
}

TEST_F(ServerChecking, AServerThatGivesBothPassesByHeadOrByAFirstByte)
{
    serveSite(QStringLiteral("/sub/"));
    EXPECT_EQ(check(server.url(QStringLiteral("/sub/index.html"))), std::nullopt);
    EXPECT_EQ(server.methods(), (QStringList{QStringLiteral("HEAD"), QStringLiteral("HEAD")}));

    LoopbackResponse noHead;
    noHead.refuseHead = true;
    serveSite(QStringLiteral("/"), noHead);
    EXPECT_EQ(check(server.url(QStringLiteral("/"))), std::nullopt);
    EXPECT_EQ(server.methods().mid(2), (QStringList{QStringLiteral("HEAD"), QStringLiteral("GET"),
                                                    QStringLiteral("HEAD"), QStringLiteral("GET")}));

    // A redirect is followed; the answer after it counts.
    serveSite(QStringLiteral("/new/"));
    server.serveRedirect(QStringLiteral("/old/movie/Series%20A/01%20%231.mp4"),
                         server.url(QStringLiteral("/new/movie/Series%20A/01%20%231.mp4")));
    server.serveRedirect(QStringLiteral("/old/Image/Series%20A.jpg"),
                         server.url(QStringLiteral("/new/Image/Series%20A.jpg")));
    EXPECT_EQ(check(server.url(QStringLiteral("/old/"))), std::nullopt);
}

TEST_F(ServerChecking, AMissIsOneLineWithTheAddressButNoPassword)
{
    server.serve(QStringLiteral("/Image/Series%20A.jpg"), {});
    const QString link = QStringLiteral("http://user:secret@127.0.0.1:%1/").arg(server.port());
    const std::optional<QString> line = check(link);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line,
              QStringLiteral(
                  "网页服务器无法提供视频: http://127.0.0.1:%1/movie/Series A/01 %231.mp4 (HTTP 状态 404)")
                  .arg(server.port()));

    // Nothing listens on a port just freed.
    quint16 freed = 0;
    {
        LoopbackHttpServer gone;
        freed = gone.port();
    }
    const std::optional<QString> refused = check(QStringLiteral("http://127.0.0.1:%1/").arg(freed));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->endsWith(QStringLiteral("(连接被拒绝)"))) << refused->toStdString();
}

TEST_F(ServerChecking, AServerThatStallsIsGivenFiveSecondsInAll)
{
    LoopbackResponse silent;
    silent.neverAnswer = true;
    serveSite(QStringLiteral("/"), silent);
    QElapsedTimer timer;
    timer.start();
    const std::optional<QString> line = check(server.url(QStringLiteral("/")));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->endsWith(QStringLiteral("(超时)"))) << line->toStdString();
    EXPECT_LT(timer.elapsed(), 9000);
}

TEST_F(ServerChecking, AFileLinkLooksForTheFiles)
{
    const QString link = QUrl::fromLocalFile(site + QStringLiteral("/index.html")).toString();
    space.writeBytes(QStringLiteral("site/Image/Series A.jpg"), "cover");
    const std::optional<QString> line = check(link);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->startsWith(QStringLiteral("网页服务器无法提供视频: file://") + site +
                                 QStringLiteral("/movie/Series A/01 %231.mp4 (")))
        << line->toStdString();
    ASSERT_TRUE(QFile::link(space.path(QStringLiteral("m")), site + QStringLiteral("/movie")));
    EXPECT_EQ(check(link), std::nullopt);
}

TEST_F(ServerChecking, ARunThatPublishesSaysAMissWithoutCountingItAndWithoutALinkChecksNothing)
{
    space.writeSiteSettings(space.path(QStringLiteral("m")), site, server.url(QStringLiteral("/")),
                            QStringLiteral("True"));
    const auto run = [this] {
        return runSite(std::nullopt, [this](SiteRun &run) { run.setServerProbe(&probe); });
    };
    EXPECT_TRUE(run().succeeded());
    const QStringList texts = lines.texts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_TRUE(texts.at(texts.size() - 2).startsWith(QStringLiteral("网页服务器无法提供视频: ")));
    EXPECT_EQ(lines.lines().at(texts.size() - 2).icon, ProgressIcon::Failure);
    EXPECT_TRUE(text(logName()).contains(QStringLiteral("网页服务器无法提供视频: ")));

    space.writeSiteSettings(space.path(QStringLiteral("m")), site, QString(), QStringLiteral("True"));
    lines.beginWholeSiteRun();
    const qsizetype asked = server.requests().size();
    EXPECT_TRUE(run().succeeded());
    EXPECT_EQ(server.requests().size(), asked);
    EXPECT_FALSE(lines.texts().join(u'\n').contains(QStringLiteral("网页服务器")));
}
