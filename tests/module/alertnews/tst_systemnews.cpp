// The System News window as the program opens it: the real hub logged on to the loopback
// peer, which answers each news request (356) with 357, at once or when the test lets it.
#include "module/alertnews/systemnews.h"
#include "backendnews.h"
#include "hub/tndata.h"
#include "layout/tnlayout.h"
#include "peerlink.h"
#include "testtrading.h"
#include "windows/tnwinmodel.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QDesktopServices>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Records every URL the system would open.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // In the order opened. With a handler set for a scheme, QDesktopServices calls it instead of
    // the system, so a test can count what would have been opened.
    QList<QUrl> opened;
public slots:
    // Found by its name, the "open" passed to setUrlHandler(), so it must stay a slot that takes
    // one QUrl.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// init() gets as far as the logon and opens no window, because the window asks for news as it
// opens: a test first sets the peer's text or hold and then calls open(). With hold set, requests
// gather in news()->held until answer() releases one by its index, which lets a test look at the
// window while it waits. newsReqId is the request the window waits for, 0 when there is none.
class tst_SystemNews : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void demoNewsShown();
    void replies_data();
    void replies();
    void rebuiltText_data();
    void rebuiltText();
    void otherRepliesIgnored();
    void laterRequestWins();
    void links_data();
    void links();
    void reopenAndWakeAsk();
    void layoutLeavesItOpen();
    void closedForgetsTheRequest();

private:
    SystemNews *open();
    // Reads the view's own property, so it may be called only while win has its QML window.
    bool busy() const { return win->qmlWin->property("busyIndState").toBool(); }
    QQuickItem *newsItem(int row) const;
    QStringList names() const;
    BackendNews *news() const { return backendNews(*peer); }

    // Set by the tests themselves, as init() opens nothing; null before open(), and again after
    // cleanup().
    SystemNews *win = nullptr;
    // Made by open() for the news model of that window, unlike a tester on a model of the hub.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

void tst_SystemNews::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_systemnews"));
}

void tst_SystemNews::init()
{
    resetStore();
    clearAppData();
    QVERIFY(startBackend());
    // The answers to news requests have to be in place before a window can ask.
    installNews(*peer);
    QVERIFY(startStream());
    stream->stopFeed();
    QVERIFY(startHub(true));
    QVERIFY(logOn());
}

void tst_SystemNews::cleanup()
{
    // The tester watches a model inside the window, so it goes before stopAll() takes the window
    // down.
    tester.reset();
    win = nullptr;
    stopAll();
}

// Null when the hub hands out no new page, as it does while the window is already open, or when
// the view does not appear in 5 seconds. It does not wait for the news, so tests with hold set get
// the window back while it is still busy.
SystemNews *tst_SystemNews::open()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("SystemNews"), &page, false);
    auto *w = qobject_cast<SystemNews *>(page);
    if (!w || !QTest::qWaitFor([w] { return w->qmlWin != nullptr; }, 5000))
        return nullptr;
    tester = std::make_unique<QAbstractItemModelTester>(
            &w->news, QAbstractItemModelTester::FailureReportingMode::QtTest);
    return w;
}

namespace {

// The item of that object name in the visual tree under root, or null.
QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    // Allows for a failed cast in the caller: no list, no item.
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // Walks childItems(), the visual tree, depth first. findChild() follows QObject parents
    // instead, and a list's delegates need not be reachable that way.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

QQuickItem *tst_SystemNews::newsItem(int row) const
{
    // The delegates are named by row, "news0", "news1" and so on. Null until the list has created
    // the one asked for, so callers poll.
    auto *list = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("list")));
    return itemNamed(list, QStringLiteral("news%1").arg(row));
}

// The markup as the model holds it, top row first, independent of whether the view has created its
// items yet.
QStringList tst_SystemNews::names() const
{
    QStringList out;
    for (const IdNameItem &row : win->news.rows)
        out << row.name;
    return out;
}

void tst_SystemNews::demoNewsShown()
{
    // Set before open(), otherwise the reply could come in before the busy state is looked at.
    news()->hold = true;
    win = open();
    QVERIFY(win);
    QCOMPARE(win->objName, QString("SystemNews"));
    QCOMPARE(win->qmlWin->title(), QString("System News"));
    QVERIFY(!win->qmlWin->property("timeVisible").toBool());
    QVERIFY(!win->qmlWin->property("topCtrlPanelVisible").toBool());
    // Busy from the start until the reply.
    QTRY_COMPARE(news()->held.size(), 1);
    QVERIFY(busy());
    QCOMPARE(win->news.rowCount(), 0);
    QVERIFY(news()->answer(0, BackendNews::demoText()));
    QTRY_COMPARE(win->news.rowCount(), 3);
    QVERIFY(!busy());
    // 0 again: the reply has closed the request, and the window waits for nothing.
    QCOMPARE(win->newsReqId, 0);
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    // One item is a single text: the date in white, a line break, then the news text. The demo's
    // first item carries today's date.
    QVERIFY(names().at(0).startsWith("<font color=\"white\">" + today + "</font><br>Holiday"));

    QTRY_VERIFY(newsItem(2));
    QQuickItem *first = newsItem(0);
    QCOMPARE(first->property("textFormat").toInt(), 4); // Text.StyledText
    QCOMPARE(first->property("color").value<QColor>(), QColor("#FF8040"));
    QCOMPARE(first->property("linkColor").value<QColor>(), QColor("red"));
    QCOMPARE(first->property("wrapMode").toInt(), 4); // Text.Wrap
    auto *list = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("list")));
    // Read from the window, so the sizes below hold on any screen. At a scale of 1.15, for
    // example, 19 * 1.15 = 21.85 gives a font of 22 pixels.
    const qreal scale = win->qmlWin->property("scale_factor").toReal();
    QCOMPARE(first->width(), list->width() - 10 * scale);
    QCOMPARE(first->property("font").value<QFont>().pixelSize(), qRound(19 * scale));
    QCOMPARE(list->property("spacing").toReal(), 10 * scale);
    // Wrapped to the list width: the long first item takes more than one line.
    QVERIFY(first->property("lineCount").toInt() > 1);
    // The second item starts right below the full wrapped height of the first plus the spacing; a
    // height taken for one line would make them overlap.
    QCOMPARE(newsItem(1)->y(), first->y() + first->height() + 10 * scale);
}

void tst_SystemNews::replies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("shown");

    // This reply and the next three give no rows, whether the list is empty or the text can't be
    // used. The request still has to end, which replies() checks for each.
    QTest::newRow("empty list") << "[]" << QStringList{};
    QTest::newRow("an object") << R"({"cdate":"1","text":"x"})" << QStringList{};
    QTest::newRow("broken json") << R"([{"cdate":)" << QStringList{};
    QTest::newRow("empty text") << "" << QStringList{};
    // Only a string counts as a date: the number leaves the date empty while the text is still
    // shown.
    QTest::newRow("numeric date")
            << R"([{"cdate":20261217,"text":"Two"}])"
            << QStringList{"<font color=\"white\"></font><br>Two"};
    // The date is escaped as a whole, > included, so no tag in it takes effect.
    QTest::newRow("markup in the date is text")
            << R"([{"cdate":"<b>1","text":"x"}])"
            << QStringList{"<font color=\"white\">&lt;b&gt;1</font><br>x"};
    // Both images go, whatever their case or quotes; the space between them stays, which leaves
    // "<b>bold</b> end".
    QTest::newRow("markup in the text stays, images go")
            << R"([{"cdate":"d","text":"<b>bold</b><img src=\"https://x.example/p.png\"> <IMG SRC='f'/>end"}])"
            << QStringList{"<font color=\"white\">d</font><br><b>bold</b> end"};
    // The "<" of "<i" starts no tag, since another "<" follows, and has become "&lt;" by the time
    // the inner image is dropped. The rest then reads like an image tag but is only text.
    QTest::newRow("image pieces do not join into a tag")
            << R"([{"cdate":"d","text":"News <i<img>mg src=\"http://127.0.0.1:9/p.png\"> end"}])"
            << QStringList{"<font color=\"white\">d</font><br>"
                           "News &lt;img src=\"http://127.0.0.1:9/p.png\"> end"};
    // The JSON \n is a real line break inside the tag. The image is dropped with its breaks, and A
    // and B close up.
    QTest::newRow("image in capitals over lines")
            << R"([{"cdate":"d","text":"A<IMG\nSRC=\"http://127.0.0.1:9/p.png\"\n>B"}])"
            << QStringList{"<font color=\"white\">d</font><br>AB"};
    // Without a ">" there is no tag to drop, so its "<" is escaped and the rest stays readable.
    QTest::newRow("unterminated image")
            << R"([{"cdate":"d","text":"x <img src=\"http://127.0.0.1:9/p.png\""}])"
            << QStringList{"<font color=\"white\">d</font><br>x &lt;img src=\"http://127.0.0.1:9/p.png\""};
    // Escaping the "<" alone is enough to make a tag text, so the ">" stays as it is.
    QTest::newRow("tags off the list are text")
            << R"([{"cdate":"d","text":"<script>x</script><b>y</b><a href='https://a.example/'>l</a><font color=\"red\">r</font>"}])"
            << QStringList{"<font color=\"white\">d</font><br>&lt;script>x&lt;/script><b>y</b>"
                           "<a href='https://a.example/'>l</a><font color=\"red\">r</font>"};
    // A lone surrogate escaped in the JSON: shown as U+FFFD, the tags around it stay.
    QTest::newRow("lone surrogate in the text")
            << R"([{"cdate":"d","text":"<b>a</b>\ud800<i>b</i>"}])"
            << QStringList{"<font color=\"white\">d</font><br><b>a</b>\xEF\xBF\xBD<i>b</i>"};
    // Every element of the array gives a row, even the 5, which has neither date nor text; a
    // missing key counts as empty.
    QTest::newRow("missing keys and no object")
            << R"([{"text":"t"},{"cdate":"d"},5])"
            << QStringList{"<font color=\"white\"></font><br>t",
                           "<font color=\"white\">d</font><br>",
                           "<font color=\"white\"></font><br>"};
}

void tst_SystemNews::replies()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, shown);
    news()->text = reply;
    win = open();
    QVERIFY(win);
    // The end of the request is waited for, not a number of rows, since some replies rightly leave
    // the list empty.
    QTRY_COMPARE(win->newsReqId, 0);
    QCOMPARE(names(), shown);
    QVERIFY(!busy());
    for (int r = 0; r < shown.size(); ++r) {
        QQuickItem *item = nullptr;
        // The assignment runs again on each try, so item ends up as the delegate found last. Its
        // text must equal the model's, which shows that the view adds or changes nothing.
        QTRY_VERIFY((item = newsItem(r)));
        QCOMPARE(item->property("text").toString(), shown.at(r));
    }
}

// The rebuild of one item's text: lone surrogates become U+FFFD and the tags around them
// keep working; spaces inside tags; a long item rebuilt whole.
void tst_SystemNews::rebuiltText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Two halves of a UTF-16 pair. Only a high one followed directly by a low one forms a
    // character; any other order leaves a lone half.
    const QChar high(0xD800);
    const QChar low(0xDC00);
    const QChar bad = QChar::ReplacementCharacter;
    QTest::newRow("lone high surrogate between tags")
            << "<b>a</b>" + QString(high) + "<i>b</i>"
            << "<b>a</b>" + QString(bad) + "<i>b</i>";
    // The low half has nothing before it to pair with.
    QTest::newRow("lone low surrogate first, image dropped")
            << QString(low) + "<u>x</u><img src='p.png'>"
            << QString(bad) + "<u>x</u>";
    QTest::newRow("high surrogate last, other tags literal")
            << "<script>x</script><a href=\"https://a.example/\">l</a>" + QString(high)
            << "&lt;script>x&lt;/script><a href=\"https://a.example/\">l</a>" + QString(bad);
    // The first high half is followed by another high one and is replaced; the second pairs with
    // the low one and stays.
    QTest::newRow("two highs, then a pair")
            << QString(high) + QString(high) + QString(low) + "<br>"
            << QString(bad) + QString(high) + QString(low) + "<br>";
    // Spaces after a tag's name, before ">" and around the "/" of br are accepted and kept as
    // written. Images are also caught with spaces right after the "<" or the "/", where no other
    // tag is accepted: "< b>" in the next row is text.
    QTest::newRow("spaces inside tags")
            << "<b   >x</b  ><br  /  ><  img   src=x>< /  IMG >y<font color=#FF0000  size=3  >z</font >"
            << "<b   >x</b  ><br  /  >y<font color=#FF0000  size=3  >z</font >";
    // Each piece misses a listed tag by a little: a longer name, an unknown attribute, an
    // attribute in a closing tag, or something after the "/". The ſ is a letter that Unicode case
    // folding turns into s, so names must not be compared that way.
    QTest::newRow("near tags are text")
            << "<img_x src=p><h7>a</h7><a  hrefx='u'>b</a href='v'><font colors=red>"
               "<ſ>c</ſ></br>< b>d<b_>e<br/ x>"
            << "&lt;img_x src=p>&lt;h7>a&lt;/h7>&lt;a  hrefx='u'>b&lt;/a href='v'>"
               "&lt;font colors=red>&lt;ſ>c&lt;/ſ>&lt;/br>&lt; b>d&lt;b_>e&lt;br/ x>";
    // Names match in any case, and values may be bare or in either kind of quotes. Text directly
    // after a closing quote, or a "<" inside a value, makes the whole tag text; in the last link
    // both "<" are escaped.
    QTest::newRow("attributes in any case, bare and quoted")
            << "<A HREF = \"https://a.example/?q=1\" >l</A><FONT Color='red' SIZE=3 color=#FF8040>f</Font>"
               "<a href='x'y'>z<a href=\"p<q\">r"
            << "<A HREF = \"https://a.example/?q=1\" >l</A><FONT Color='red' SIZE=3 color=#FF8040>f</Font>"
               "&lt;a href='x'y'>z&lt;a href=\"p&lt;q\">r";
    // No name ever follows, so the "<" is text and all 4096 spaces stay.
    QTest::newRow("a < and only spaces after it")
            << "<" + QString(4096, QLatin1Char(' ')) << "&lt;" + QString(4096, QLatin1Char(' '));

    // About 1 MB of mixed pieces, a lone surrogate in each.
    const QString piece = "<b>Holiday</b> 5 < 6" + QString(high)
            + " <a href='https://x.example/h'>CME</a><img src='p.png'><script>\n";
    // What one piece must turn into: the lone "<" escaped, the surrogate replaced, the image gone,
    // and the script tag shown as text.
    const QString pieceShown = "<b>Holiday</b> 5 &lt; 6" + QString(bad)
            + " <a href='https://x.example/h'>CME</a>&lt;script>\n";
    QString text;
    QString shown;
    // Both strings grow by one whole piece at a time, so they stay in step; the loop ends at the
    // first length of 1 << 20 = 1,048,576 or more.
    while (text.size() < (1 << 20)) {
        text += piece;
        shown += pieceShown;
    }
    QTest::newRow("long item") << text << shown;
}

void tst_SystemNews::rebuiltText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const QJsonObject item{{QStringLiteral("cdate"), QStringLiteral("d")},
                           {QStringLiteral("text"), text}};
    // Called directly, without a window or a reply, so the text reaches the rebuild exactly as the
    // row gives it.
    const QString out = SystemNews::newsText(item);
    const QString head = QStringLiteral("<font color=\"white\">d</font><br>");
    QVERIFY(out.startsWith(head));
    // Compared in pieces: a failing long row names the first place it differs.
    const QStringView body = QStringView(out).mid(head.size());
    qsizetype same = 0;
    // Stops at the first difference or at the end of the shorter text.
    while (same < body.size() && same < shown.size() && body.at(same) == shown.at(same))
        ++same;
    // Both lengths are checked, so a text that is merely the beginning of the other also fails.
    // The message shows up to 40 characters of each from that place.
    QVERIFY2(same == body.size() && same == shown.size(),
             qPrintable(QStringLiteral("differs at %1: %2 / %3")
                                .arg(same)
                                .arg(body.mid(same, 40).toString(), shown.mid(same, 40))));
}

void tst_SystemNews::otherRepliesIgnored()
{
    news()->hold = true;
    win = open();
    QVERIFY(win);
    QTRY_COMPARE(news()->held.size(), 1);
    const int pending = win->newsReqId;
    QVERIFY(pending != 0);
    // Another request id, and the right id under another message type.
    PeerLink *link = peer->lastLink();
    TnMessage other;
    other.setType(TnMessage::ocaSysNewsRep);
    // An id the window did not ask with; the type and the text are those of a real reply.
    other.addInt(TnMessage::ocfReqId, pending + 1000);
    other.addString(TnMessage::ocfText, BackendNews::demoText());
    QVERIFY(link->send(other));
    // Emitted on the hub itself, so the window sees its own pending id with a type that isn't
    // news.
    emit hub->sig_UserDataRep(pending, BackendNews::demoText(), TnMessage::ocaVolJournalRep, 1);
    // The right answer comes last. Had one of the others been taken, the request would be closed
    // by now and the list would not show "mine".
    QVERIFY(news()->answer(0, R"([{"cdate":"d","text":"mine"}])"));
    QTRY_COMPARE(win->newsReqId, 0);
    QCOMPARE(names(), QStringList{"<font color=\"white\">d</font><br>mine"});
}

void tst_SystemNews::laterRequestWins()
{
    news()->hold = true;
    win = open();
    QVERIFY(win);
    // Opened again while the first is pending: a second request from the same window.
    hub->runComponent(QStringLiteral("SystemNews"));
    QTRY_COMPARE(news()->held.size(), 2);
    // The window remembers only the newest id, so the first request is given up as soon as the
    // second goes out.
    QCOMPARE(win->newsReqId, news()->held.at(1).reqId);
    // The earlier answer is dropped; the busy indicator waits on.
    QVERIFY(news()->answer(0, R"([{"cdate":"1","text":"early"}])"));
    QVERIFY(news()->answer(1, R"([{"cdate":"2","text":"late"}])"));
    // Reaches 0 only with the second answer; taking the first would leave "early" in the list.
    QTRY_COMPARE(win->newsReqId, 0);
    QCOMPARE(names(), QStringList{"<font color=\"white\">2</font><br>late"});
    QVERIFY(!busy());
}

void tst_SystemNews::links_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");

    // The two web schemes are the ones handed to the system; in every other row the link must stay
    // unopened.
    QTest::newRow("https") << "https://www.cmegroup.com/trading-hours.html" << true;
    QTest::newRow("http") << "http://example.com/a?b=1" << true;
    QTest::newRow("javascript") << "javascript:alert('password')" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    // Looks like a web address, but without a scheme it is a relative URL, and none is added for
    // it.
    QTest::newRow("no scheme") << "www.example.com" << false;
    QTest::newRow("custom scheme") << "tarnex://order" << false;
}

void tst_SystemNews::links()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    UrlSink sink;
    // The refused schemes get the handler too: a link let through by mistake would land in the
    // sink and be counted, and nothing is really opened on the machine.
    for (const char *scheme : {"http", "https", "javascript", "file", "tarnex"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink, "open");
    news()->text = QStringLiteral(R"([{"cdate":"d","text":"see <a href=\"%1\">here</a>"}])")
                           .arg(QString(link).replace("'", "\\u0027"));
    win = open();
    QVERIFY(win);
    QQuickItem *item = nullptr;
    QTRY_VERIFY((item = newsItem(0)));
    // Has to be announced before the click. It also makes the warning a condition: the test fails
    // if a refused link is dropped silently.
    if (!opened)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("News link not opened"));
    // The view hands the clicked link on as the text reports it.
    QMetaObject::invokeMethod(item, "linkActivated", Q_ARG(QString, link));
    // Read without waiting, as the view's signal is handled within the call.
    QCOMPARE(sink.opened.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(sink.opened.at(0), QUrl(link));
    // The handlers are global to the process and point to a sink that ends with this test, so they
    // are taken off again.
    for (const char *scheme : {"http", "https", "javascript", "file", "tarnex"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void tst_SystemNews::reopenAndWakeAsk()
{
    win = open();
    QVERIFY(win);
    QTRY_COMPARE(win->news.rowCount(), 3);
    const int windows = hub->winModel->rowCount();
    // Counted after the first reply, so that only the requests from here on are compared.
    const int asked = news()->requests.size();
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("SystemNews"), &page, false);
    QVERIFY(!page);
    QCOMPARE(hub->winModel->rowCount(), windows);
    // Opening it again makes no second window but does ask for fresh news.
    QTRY_COMPARE(news()->requests.size(), asked + 1);
    // After a wake the old items stay until the new list replaces them.
    news()->hold = true;
    news()->text = R"([{"cdate":"d","text":"after the wake"}])";
    // Stands in for the system waking up: the window listens to the hub's signal.
    emit hub->sig_SystemResume();
    QTRY_COMPARE(news()->held.size(), 1);
    // The request is held at the peer, so this looks at the list while the window waits: the three
    // old items are still there.
    QCOMPARE(win->news.rowCount(), 3);
    QVERIFY(news()->answer(0, news()->text));
    QTRY_COMPARE(win->news.rowCount(), 1);
    // Two more than at the start: one for opening again, one for the wake.
    QCOMPARE(news()->requests.size(), asked + 2);
}

void tst_SystemNews::layoutLeavesItOpen()
{
    win = open();
    QVERIFY(win);
    QVERIFY(win->notInLayout);
    TnLayout layout;
    hub->currentLayout(layout);
    // The window is open while the layout is taken, yet no record may carry its name; otherwise
    // loading that layout would bring it back.
    for (const TnLayoutData &rec : layout.list)
        QVERIFY(rec.objName != QLatin1String("SystemNews"));
    // A layout's windows close, the news stays.
    TnBaseWin *page = nullptr;
    // An ordinary window opened beside the news, to show that closeAllWins() really closes
    // something.
    hub->runComponent(QStringLiteral("ServerPriceAlert"), &page, false);
    QVERIFY(page);
    QTRY_VERIFY(page->qmlWin);
    QPointer<QQuickWindow> alerts = page->qmlWin;
    QPointer<QQuickWindow> view = win->qmlWin;
    hub->closeAllWins(true);
    // Wait for this one first: only when the other view is gone does the news view still being
    // there mean anything.
    QTRY_VERIFY(!alerts);
    QVERIFY(view);
    QVERIFY(view->isVisible());
}

void tst_SystemNews::closedForgetsTheRequest()
{
    news()->hold = true;
    win = open();
    QVERIFY(win);
    QTRY_COMPARE(news()->held.size(), 1);
    QVERIFY(win->newsReqId != 0);
    // Turns null if the controller is deleted, which the end of the test relies on not happening.
    QPointer<SystemNews> ctrl = win;
    // Called directly, as if the view had gone; the controller stays, and its pending id must be
    // cleared.
    win->qmlDestroyed();
    QCOMPARE(win->newsReqId, 0);
    // A late answer changes nothing.
    QSignalSpy replies(hub.get(), &TnData::sig_UserDataRep);
    QVERIFY(news()->answer(0, BackendNews::demoText()));
    QTRY_VERIFY(!replies.isEmpty());
    QVERIFY(ctrl);
    // With no request pending, the reply matches nothing and adds no rows.
    QCOMPARE(win->news.rowCount(), 0);
}

// UrlSink and the test class both have Q_OBJECT in this .cpp, so the moc output is included after
// them.
QTEST_MAIN(tst_SystemNews)
#include "tst_systemnews.moc"
