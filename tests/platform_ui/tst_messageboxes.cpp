/*
 * Checks the qui message-box layer through four forms, called as a window calls them via callForm.
 * An answer source installed with setAnswerSource captures each MessageRequest instead of showing
 * a box. The test then compares the request's caption, text, buttons, default and icon. It also
 * builds the box from that request with buildMessageBox and checks that the box matches. Fixed
 * answers are fed back to see how each form turns them into a bool, and a last test clears the
 * source so a real modal box appears and a timer answers it.
 */
#include "platform/ui/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using qui::MessageKind;
using qui::MessageRequest;

// Declared so that QTest columns and QFETCH can carry a MessageKind value.
Q_DECLARE_METATYPE(qui::MessageKind)

namespace {

// Also set as the application name in initTestCase, so rows whose caption is empty expect this as
// the shown caption.
const QString title = QStringLiteral("Quorvel");

// Calls one of the forms the way a window does and returns whether it answered "yes".
bool callForm(MessageKind kind, const QString &text, const QString &caption)
{
    // Message and Error have no answer to give, so they report true; the two questions pass the
    // form's own bool through.
    switch (kind) {
    case MessageKind::Message:
        qui::showMessage(nullptr, text);
        return true;
    case MessageKind::YesNo:
        return qui::askYesNo(nullptr, text, caption);
    case MessageKind::Error:
        qui::showError(nullptr, text);
        return true;
    case MessageKind::OkCancel:
        return qui::askOkCancel(nullptr, text);
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

} // namespace

class TestMessageBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // As the program does: the display name, and so the caption, follows the application name.
    void initTestCase() { QCoreApplication::setApplicationName(title); }
    // The answer sources below capture the test function's locals by reference; resetting here
    // keeps a later test from calling one whose locals are gone.
    void cleanup() { qui::setAnswerSource(nullptr); }

    void eachFormShowsItsBox_data()
    {
        QTest::addColumn<MessageKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shownCaption");
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
        QTest::addColumn<QMessageBox::Icon>("icon");

        // An empty caption falls back to the title, with only an OK button and no icon.
        QTest::newRow("plain message")
            << MessageKind::Message << "初始化词库错误，系统无法运行！"
            << "" << title << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Ok
            << QMessageBox::NoIcon;
        // A caption given by the caller is shown as it stands.
        QTest::newRow("yes/no question with its own caption")
            << MessageKind::YesNo << "确实要清除输入框中的历史记录吗？"
            << "汉语Ombrelis"
            << "汉语Ombrelis" << (QMessageBox::Yes | QMessageBox::No) << QMessageBox::Yes
            << QMessageBox::NoIcon;
        // Markup in the text must reach the box untouched, and the box must show it as plain text,
        // so the tags appear literally.
        QTest::newRow("general error")
            << MessageKind::Error << "<b>not rich</b> text"
            << "" << title << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Ok
            << QMessageBox::Critical;
        QTest::newRow("deletion confirmation")
            << MessageKind::OkCancel << "删除?"
            << "" << title << (QMessageBox::Ok | QMessageBox::Cancel) << QMessageBox::Ok
            << QMessageBox::Question;
    }

    void eachFormShowsItsBox()
    {
        QFETCH(MessageKind, kind);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QString, shownCaption);
        QFETCH(QMessageBox::StandardButtons, buttons);
        QFETCH(QMessageBox::StandardButton, defaultButton);
        QFETCH(QMessageBox::Icon, icon);
        QList<MessageRequest> requests;
        // Records the request and answers with its default button, so the form returns as if the
        // user accepted the default.
        qui::setAnswerSource([&](const MessageRequest &request) {
            requests.append(request);
            return request.defaultButton;
        });

        (void)callForm(kind, text, caption);

        // Each call of a form must make exactly one request.
        QCOMPARE(requests.size(), 1);
        const MessageRequest &request = requests.constFirst();
        QCOMPARE(request.kind, kind);
        QCOMPARE(request.caption, shownCaption);
        QCOMPARE(request.text, text);
        QCOMPARE(request.buttons, buttons);
        QCOMPARE(request.defaultButton, defaultButton);
        QCOMPARE(request.icon, icon);

        // Builds the box from the captured request without showing it, so its properties can be
        // read.
        const auto box = qui::buildMessageBox(request);
        QCOMPARE(box->windowTitle(), shownCaption);
        QCOMPARE(box->text(), text);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->standardButtons(), buttons);
        // button() maps the standard value to the box's button object, so this compares the two
        // button pointers.
        QCOMPARE(box->defaultButton(), box->button(defaultButton));
        QCOMPARE(box->icon(), icon);
    }

    void answersReachTheCaller_data()
    {
        QTest::addColumn<MessageKind>("kind");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << MessageKind::YesNo << QMessageBox::Yes << true;
        QTest::newRow("No") << MessageKind::YesNo << QMessageBox::No << false;
        // NoButton stands for a box closed without a choice; it must count as "no".
        QTest::newRow("closed without an answer")
            << MessageKind::YesNo << QMessageBox::NoButton << false;
        QTest::newRow("OK") << MessageKind::OkCancel << QMessageBox::Ok << true;
        QTest::newRow("Cancel") << MessageKind::OkCancel << QMessageBox::Cancel << false;
    }

    void answersReachTheCaller()
    {
        QFETCH(MessageKind, kind);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, yes);
        // Every request gets the row's fixed answer, whatever its content.
        qui::setAnswerSource([&](const MessageRequest &) { return answer; });

        // For OkCancel the caption "c" is never passed on, since callForm does not give
        // askOkCancel a caption.
        QCOMPARE(callForm(kind, QStringLiteral("?"), QStringLiteral("c")), yes);
    }

    void withoutAnswerSourceTheRealBoxIsShown()
    {
        // Cleared here as well, so this test takes the real path whatever ran before it.
        qui::setAnswerSource(nullptr);
        QString shownTitle;
        QString shownText;
        bool shownModal = false;
        // The box is modal: answer it from the event loop that its exec() runs.
        QTimer answerer;
        // Polls every 10 ms; until exec() has put the box up there is no active modal widget and
        // the slot returns early.
        answerer.setInterval(10);
        connect(&answerer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            // Stopped before the click so the timer cannot fire again after the box closes.
            answerer.stop();
            shownTitle = box->windowTitle();
            shownText = box->text();
            shownModal = box->isModal();
            // Clicking No ends exec() with No, which askYesNo must turn into false.
            box->button(QMessageBox::No)->click();
        });
        answerer.start();

        const bool yes =
            qui::askYesNo(nullptr, QStringLiteral("清除?"), QStringLiteral("汉语Ombrelis"));

        QVERIFY(!yes);
        QCOMPARE(shownTitle, QStringLiteral("汉语Ombrelis"));
        QCOMPARE(shownText, QStringLiteral("清除?"));
        QVERIFY(shownModal);
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
