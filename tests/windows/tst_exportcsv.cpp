// Tables saved as CSV files: the bytes of the file, the cell formats by column type, and
// the hub's save with its messages on a real window. Runs under a locale whose decimal
// point is a comma (set by the build).
#include "models/exportcsv.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QProcessEnvironment>

#include <cmath>
#include <memory>

namespace {

// Saves tables through ExportCSV and compares the resulting files byte for byte, first with the
// class alone, then through the hub with a real window whose message dialogs are collected. File
// helpers prepare old contents and take write access away or give it back, and a message handler
// gathers log texts for the tests of refused exports. Each test and data row gets a new engine,
// hub and window, but all share one temporary folder, so the tests use different file names in it.
// The expected numbers need a locale with a decimal comma, which is checked before the first test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed open marks the test as failed but returns from this helper alone; the calling test runs
// on. The file is closed on return, so an export that follows finds the full contents.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Really creates a file instead of reading mode bits, since those say nothing about a superuser or
// an immutable folder. The probe is removed again because saveToFile() compares the folder's whole
// listing.
bool canCreateIn(const QString &dir)
{
    QFile probe(dir + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

// A file is judged by its reported access and not by opening it, as opening for writing would
// empty it.
bool writable(const QString &path, bool isDir)
{
    return isDir ? canCreateIn(path) : QFileInfo(path).isWritable();
}

// Takes write access away; for a superuser, whom modes do not stop, the file is made
// immutable. False when neither works here.
bool makeReadOnly(const QString &path, bool isDir)
{
    // A folder keeps its execute bit, without which the files inside could not be reached by path
    // and the old contents not read back.
    QFile::setPermissions(path, isDir ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                      : QFileDevice::ReadOwner);
    if (!writable(path, isDir))
        return true;
    // The result of the command is not looked at. If chattr is missing or refused, the path is
    // still writable, the function returns false and the test is skipped.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    return !writable(path, isDir);
}

// The immutable flag has to go first, because permissions of an immutable file cannot be changed.
// Clearing a flag that was not set does no harm.
void makeWritable(const QString &path)
{
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ExeOwner);
}

// Global because a Qt message handler is a plain function without a context pointer. init()
// empties it for each test.
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

// Keeps the bare text without its type, then passes the message on, so the handler installed
// earlier still sees everything.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log.append(text);
    // Null for a message that arrives before initTestCase() has stored the handler it replaced.
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

} // namespace

class tst_ExportCSV : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cells_data();
    void cells();
    void wholeFile();
    void titlesOnly_data();
    void titlesOnly();
    void shortRowKeepsTheOldFile();
    void doublesReadBack_data();
    void doublesReadBack();
    void unknownTypeKeepsTheOldFile();
    void saveToFile_data();
    void saveToFile();
    void symbolExport();

private:
    // The messages the window shows: "caption: text" per dialog.
    QStringList dialogs() const;

    // Deleted with its contents at the end, which needs write access to the folders inside;
    // saveToFile() therefore unlocks what it locked.
    QTemporaryDir dir;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    // Created without a parent, so this pointer owns it.
    std::unique_ptr<QObject> window;
};

void tst_ExportCSV::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_exportcsv"));
    TnQmlType::registerQmlTypes();
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    // A closed loopback port: the start-up probe ends at once.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();
    QVERIFY(dir.isValid());
    // Stops the run early under a wrong locale: cells such as "15234,25" would otherwise fail one
    // by one for a reason that is hard to see.
    QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral(","));
    // Installed after QmlErrorGuard, so that whatever handler is in place by then stays in the
    // chain.
    g_previousHandler = qInstallMessageHandler(recordMessage);
}

void tst_ExportCSV::init()
{
    g_log.clear();
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    hub->checkTimer.stop();
    // Set before the window is created, so that its bindings can resolve tndata from the start.
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    QTRY_VERIFY(!hub->isProbeRunning());
    QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/qml/win/TnBaseWin.qml")));
    window.reset(component.create());
    // create() returns null when the QML does not load, and the component then holds the reason.
    QVERIFY2(window, qPrintable(component.errorString()));
}

void tst_ExportCSV::cleanup()
{
    // Torn down from the user to the used: the window lives in the engine's context, and that
    // context refers to the hub.
    window.reset();
    engine.reset();
    hub.reset();
}

// Recognizes a dialog by its msgText property, which is invalid on other objects. Direct children
// of the window are searched, so a dialog nested deeper would not be listed.
QStringList tst_ExportCSV::dialogs() const
{
    QStringList shown;
    for (QObject *child : window->children()) {
        if (child->property("msgText").isValid())
            shown << child->property("captionText").toString() + QLatin1String(": ")
                             + child->property("msgText").toString();
    }
    return shown;
}

// Each row gives a column type, a value and the exact bytes of its cell. Numbers are quoted like
// text, since their decimal comma would otherwise split the cell in two.
void tst_ExportCSV::cells_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("cell");
    QTest::newRow("bool true") << int(QMetaType::Bool) << QVariant(true) << QByteArray("\"True\"");
    QTest::newRow("bool false") << int(QMetaType::Bool) << QVariant(false)
                                << QByteArray("\"False\"");
    QTest::newRow("int without separators") << int(QMetaType::Int) << QVariant(-1234567)
                                            << QByteArray("\"-1234567\"");
    QTest::newRow("long long") << int(QMetaType::LongLong) << QVariant(qlonglong(9000000000LL))
                               << QByteArray("\"9000000000\"");
    // Six significant digits, a common default, would turn this into 1.23457e+06.
    QTest::newRow("double seven digits") << int(QMetaType::Double) << QVariant(1234567.0)
                                         << QByteArray("\"1234567\"");
    // Needs seven digits; with six the last decimal would be lost.
    QTest::newRow("double all digits") << int(QMetaType::Double) << QVariant(15234.25)
                                       << QByteArray("\"15234,25\"");
    QTest::newRow("double balance") << int(QMetaType::Double) << QVariant(1234567.89)
                                    << QByteArray("\"1234567,89\"");
    QTest::newRow("double negative") << int(QMetaType::Double) << QVariant(-12.5)
                                     << QByteArray("\"-12,5\"");
    QTest::newRow("double half") << int(QMetaType::Double) << QVariant(0.5)
                                 << QByteArray("\"0,5\"");
    // NaN becomes an empty cell, still in quotes.
    QTest::newRow("double NaN") << int(QMetaType::Double) << QVariant(std::nan(""))
                                << QByteArray("\"\"");
    // Quotes inside the text are doubled, while the comma and the line break stay as they are
    // within the quoted cell.
    QTest::newRow("text with quote, comma, break")
            << int(QMetaType::QString) << QVariant(QStringLiteral("a \"b\", c\nd"))
            << QByteArray("\"a \"\"b\"\", c\nd\"");
    // A spreadsheet may run text that starts like a formula, so the cell gets a leading
    // apostrophe. The rows below do the same for the other starting characters: minus, plus, at
    // sign, tab and carriage return.
    QTest::newRow("text formula =") << int(QMetaType::QString)
                                    << QVariant(QStringLiteral("=SUM(A1)"))
                                    << QByteArray("\"'=SUM(A1)\"");
    QTest::newRow("text formula -") << int(QMetaType::QString) << QVariant(QStringLiteral("-ES"))
                                    << QByteArray("\"'-ES\"");
    QTest::newRow("text formula +") << int(QMetaType::QString)
                                    << QVariant(QStringLiteral("+cmd|' /C calc'!A0"))
                                    << QByteArray("\"'+cmd|' /C calc'!A0\"");
    QTest::newRow("text formula @") << int(QMetaType::QString) << QVariant(QStringLiteral("@SUM(1)"))
                                    << QByteArray("\"'@SUM(1)\"");
    QTest::newRow("text formula tab") << int(QMetaType::QString) << QVariant(QStringLiteral("\t=1"))
                                      << QByteArray("\"'\t=1\"");
    QTest::newRow("text formula cr") << int(QMetaType::QString) << QVariant(QStringLiteral("\r=1"))
                                     << QByteArray("\"'\r=1\"");
    QTest::newRow("text formula lone minus") << int(QMetaType::QString)
                                             << QVariant(QStringLiteral("-"))
                                             << QByteArray("\"'-\"");
    // A leading sign is left alone when the whole text is a number: "-1" stays, while "-ES" above
    // gets the apostrophe. The next two rows show that both comma and point count as decimal sign
    // here.
    QTest::newRow("text number negative") << int(QMetaType::QString)
                                          << QVariant(QStringLiteral("-1"))
                                          << QByteArray("\"-1\"");
    QTest::newRow("text number signed decimal") << int(QMetaType::QString)
                                                << QVariant(QStringLiteral("+1,5"))
                                                << QByteArray("\"+1,5\"");
    QTest::newRow("text number exponent") << int(QMetaType::QString)
                                          << QVariant(QStringLiteral("-2.5e-3"))
                                          << QByteArray("\"-2.5e-3\"");
    // An exponent without digits makes this no number, so it is treated as a formula.
    QTest::newRow("text number bad exponent") << int(QMetaType::QString)
                                              << QVariant(QStringLiteral("-2e"))
                                              << QByteArray("\"'-2e\"");
    // The equals sign matters at the start of the text, not further in.
    QTest::newRow("text sign inside") << int(QMetaType::QString)
                                      << QVariant(QStringLiteral("T/P=4000.25"))
                                      << QByteArray("\"T/P=4000.25\"");
    // Text rules do not reach number columns, so the minus stays without an apostrophe.
    QTest::newRow("int negative") << int(QMetaType::Int) << QVariant(-5) << QByteArray("\"-5\"");
    QTest::newRow("text UTF-8") << int(QMetaType::QString) << QVariant(QStringLiteral("Zürich €"))
                                << QByteArray("\"Z\xc3\xbcrich \xe2\x82\xac\"");
    QTest::newRow("date") << int(QMetaType::QDate) << QVariant(QDate(2024, 3, 5))
                          << QByteArray("\"2024-03-05\"");
    QTest::newRow("time") << int(QMetaType::QTime) << QVariant(QTime(7, 8, 9))
                          << QByteArray("\"07:08:09\"");
    // The UTC value is written with its own clock time and without a zone.
    QTest::newRow("date-time")
            << int(QMetaType::QDateTime)
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(17, 0, 1), Qt::UTC))
            << QByteArray("\"2024-03-05 17:00:01\"");
}

void tst_ExportCSV::cells()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, cell);
    // The rows share one file name, so each export after the first also has to replace the
    // previous file.
    const QString path = dir.filePath(QStringLiteral("cell.csv"));
    ExportCSV table;
    table.addColumn(QStringLiteral("Value"), type);
    table.rows.append({value});
    QVERIFY(table.Export(QUrl::fromLocalFile(path)));
    // Compares the whole file, which also proves that nothing precedes the title line, such as a
    // byte order mark, and that the last line ends with CR LF too.
    QCOMPARE(readAll(path), "\"Value\"\r\n" + cell + "\r\n");
}

void tst_ExportCSV::wholeFile()
{
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    ExportCSV table;
    table.addColumn(QStringLiteral("Symbol"), QMetaType::QString);
    // Titles follow the same quoting as cells: Size "lots" is written as "Size ""lots""".
    table.addColumn(QStringLiteral("Size \"lots\""), QMetaType::Int);
    table.addColumn(QStringLiteral("Price"), QMetaType::Double);
    table.rows.append({QStringLiteral("ES"), 3, 4512.25});
    table.rows.append({QStringLiteral("IBM"), 100, 0.5});
    QVERIFY(table.Export(QUrl::fromLocalFile(path)));
    QCOMPARE(readAll(path), QByteArray("\"Symbol\",\"Size \"\"lots\"\"\",\"Price\"\r\n"
                                       "\"ES\",\"3\",\"4512,25\"\r\n"
                                       "\"IBM\",\"100\",\"0,5\"\r\n"));
}

void tst_ExportCSV::titlesOnly_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QByteArray>("bytes");
    // Without columns the title line is still written, as a bare line end.
    QTest::newRow("no columns") << QStringList() << QByteArray("\r\n");
    QTest::newRow("columns, no rows") << QStringList{QStringLiteral("A"), QStringLiteral("B")}
                                      << QByteArray("\"A\",\"B\"\r\n");
}

void tst_ExportCSV::titlesOnly()
{
    QFETCH(QStringList, titles);
    QFETCH(QByteArray, bytes);
    const QString path = dir.filePath(QStringLiteral("titles.csv"));
    ExportCSV table;
    for (const QString &t : std::as_const(titles))
        table.addColumn(t, QMetaType::QString);
    QVERIFY(table.Export(QUrl::fromLocalFile(path)));
    QCOMPARE(readAll(path), bytes);
}

void tst_ExportCSV::shortRowKeepsTheOldFile()
{
    const QString path = dir.filePath(QStringLiteral("short.csv"));
    writeAll(path, "old contents\r\n");
    ExportCSV table;
    table.addColumn(QStringLiteral("A"), QMetaType::QString);
    table.addColumn(QStringLiteral("B"), QMetaType::Int);
    // The first row is complete and the second lacks its cell for column B, so the error turns up
    // after good data, when part of the table may already be written.
    table.rows = {{QStringLiteral("x"), 1}, {QStringLiteral("y")}, {QStringLiteral("z"), 3}};
    QVERIFY(!table.Export(QUrl::fromLocalFile(path)));
    QCOMPARE(readAll(path), QByteArray("old contents\r\n"));
    // The log names the target as a URL, not as a local path.
    QVERIFY(g_log.contains(QStringLiteral("Error CSV row size: ")
                           + QUrl::fromLocalFile(path).toString()));
    // No partly written file may stay beside the old one. The name filter is needed because other
    // tests leave their files in the same folder.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("short*")}, QDir::Files),
             QStringList{QStringLiteral("short.csv")});
}

void tst_ExportCSV::doublesReadBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << QStringLiteral("C.UTF-8");
    QTest::newRow("de_DE") << QStringLiteral("de_DE.UTF-8");
}

// Written by a process running under the locale, read with that locale's decimal point.
void tst_ExportCSV::doublesReadBack()
{
    QFETCH(QString, locale);
    // Chosen to be hard to write: 1.0 / 3 needs 16 digits, 0.1 has no exact binary form, and 5e-7
    // and 1e21 are usually written with an exponent.
    const QList<double> values = {15234.25, 1234567.89, 0.1, 5e-7, -0.3, 1.0 / 3, 1e21};
    QStringList args{dir.filePath(QStringLiteral("doubles.csv"))};
    // The shortest text that reads back as the same double, in the C locale that the helper
    // parses, so no precision is lost on the way in.
    for (double v : values)
        args << QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the other LC_ variables. It has to be in the environment before
    // the process starts, hence a separate program.
    env.insert(QStringLiteral("LC_ALL"), locale);
    writer.setProcessEnvironment(env);
    writer.start(QStringLiteral(EXPORTCSV_HELPER), args);
    QVERIFY(writer.waitForFinished(30000));
    // The exit code means something after a normal exit alone, so the status is checked first.
    // Code 1 is a failed export, 2 a bad argument.
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 0);

    // Cuts the encoding off the name: "de_DE.UTF-8" gives "de_DE", and "C.UTF-8" gives "C".
    const QLocale reader(locale.section(QLatin1Char('.'), 0, 0));
    const QList<QByteArray> lines = readAll(args.first()).split('\n');
    // Seven values give nine pieces: the title, seven rows and the empty piece after the last line
    // feed.
    QCOMPARE(lines.size(), values.size() + 2);
    QCOMPARE(lines.first(), QByteArray("\"Value\"\r"));
    for (int i = 0; i < values.size(); ++i) {
        // Drops the carriage return that splitting at the line feed leaves behind.
        QByteArray cell = lines.at(i + 1).chopped(1);
        QVERIFY2(cell.startsWith('"') && cell.endsWith('"'), cell.constData());
        cell = cell.mid(1, cell.size() - 2);
        bool ok = false;
        const double back = reader.toDouble(QString::fromUtf8(cell), &ok);
        QVERIFY2(ok, cell.constData());
        // Exactly equal: QCOMPARE on doubles would allow a last-digit difference.
        QVERIFY2(back == values.at(i), cell.constData());
    }
}

void tst_ExportCSV::unknownTypeKeepsTheOldFile()
{
    const QString path = dir.filePath(QStringLiteral("typed.csv"));
    writeAll(path, "old contents\r\n");
    ExportCSV table;
    table.addColumn(QStringLiteral("A"), QMetaType::QString);
    // A type the writer has no cell format for. It stands in the second column, so the row starts
    // with a cell that can be written.
    table.addColumn(QStringLiteral("Where"), QMetaType::QPoint);
    table.rows = {{QStringLiteral("x"), QPoint(1, 2)}};
    QVERIFY(!table.Export(QUrl::fromLocalFile(path)));
    QCOMPARE(readAll(path), QByteArray("old contents\r\n"));
    // Columns are counted from 0 in the message, so col=1 is "Where"; the number after it is the
    // type id.
    QVERIFY(g_log.contains(QStringLiteral("Error CSV datatype: col=1: %1")
                                   .arg(int(QMetaType::QPoint))));
    // Nothing of the attempt is left beside it.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("typed*")}, QDir::Files),
             QStringList{QStringLiteral("typed.csv")});
}

// readOnly says what gets locked: "dir" the folder, "file" the old file, and empty nothing. The
// bytes column is what the file must hold afterwards.
void tst_ExportCSV::saveToFile_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<QString>("readOnly");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("shown");
    const QByteArray good("\"Symbol\"\r\n\"ES\"\r\n");
    const QByteArray old("old\r\n");
    QTest::newRow("new file") << false << QString() << good << QStringList();
    QTest::newRow("replaces the old file") << true << QString() << good << QStringList();
    // The old file itself is still writable here, yet the save fails and does not fall back to
    // overwriting it in place.
    QTest::newRow("read-only folder keeps the old file")
            << true << QStringLiteral("dir") << old
            << QStringList{QStringLiteral("FATAL: Save file error")};
    // The folder still allows new files, so a finished copy could be renamed over the old file;
    // the save has to refuse this and report it with its own message.
    QTest::newRow("read-only file is blocked")
            << true << QStringLiteral("file") << old
            << QStringList{QStringLiteral("FATAL: File blocked")};
}

void tst_ExportCSV::saveToFile()
{
    QFETCH(bool, oldFile);
    QFETCH(QString, readOnly);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, shown);
    // A folder per row, named after the row, keeps a lock or an old file of one row away from the
    // next.
    const QString folder = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/out.csv");
    if (oldFile)
        writeAll(path, "old\r\n");
    const QString locked = readOnly == QLatin1String("dir") ? folder : path;
    // Set up before the lock is taken, so that access comes back on each way out, including a skip
    // or a failed comparison.
    const auto restore = qScopeGuard([&] {
        if (!readOnly.isEmpty())
            makeWritable(locked);
    });
    if (!readOnly.isEmpty() && !makeReadOnly(locked, readOnly == QLatin1String("dir")))
        QSKIP("Write access cannot be taken away here");

    ExportCSV table;
    table.addColumn(QStringLiteral("Symbol"), QMetaType::QString);
    table.rows.append({QStringLiteral("ES")});
    hub->saveToFile(window.get(), QUrl::fromLocalFile(path), table);
    QCOMPARE(readAll(path), bytes);
    QCOMPARE(dialogs(), shown);
    // Holds for all four rows: whether the save worked or not, out.csv is the one file in the
    // folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("out.csv")});
}

void tst_ExportCSV::symbolExport()
{
    const QString path = dir.filePath(QStringLiteral("symbols.csv"));
    // As the symbol lookup calls it, with the rows it has.
    engine->rootContext()->setContextProperty(QStringLiteral("lookupWin"), window.get());
    // Called from QML so that the conversion of the nested JavaScript arrays is tested as well.
    // The escaped quotes reach the hub as plain ones and appear doubled in the file.
    QQmlExpression expr(engine->rootContext(), nullptr,
                        QStringLiteral("tndata.symbolExportCSV(lookupWin, \"%1\", "
                                       "[[\"ES\", \"CME\", \"Future\", \"E-mini S&P 500\"], "
                                       "[\"IBM\", \"NYSE\", \"Stock\", \"Intl \\\"Business\\\"\"]])")
                                .arg(QUrl::fromLocalFile(path).toString()));
    expr.evaluate();
    QVERIFY2(!expr.hasError(), qPrintable(expr.error().toString()));
    // The call passes no titles; the hub supplies the four in the first line.
    QCOMPARE(readAll(path),
             QByteArray("\"Symbol\",\"Exchange\",\"Security Type\",\"Description\"\r\n"
                        "\"ES\",\"CME\",\"Future\",\"E-mini S&P 500\"\r\n"
                        "\"IBM\",\"NYSE\",\"Stock\",\"Intl \"\"Business\"\"\"\r\n"));
    // A successful save shows no message.
    QVERIFY(dialogs().isEmpty());
}

QTEST_MAIN(tst_ExportCSV)
#include "tst_exportcsv.moc"
