/*
 * Builds each kind of box as a MessageRequest and passes it through answer(). answer() gives the
 * request to the installed answer source when there is one, and otherwise shows the box that
 * buildMessageBox makes and waits for it. askYesNo and askOkCancel compare the returned button
 * with Yes or Ok, so any other answer counts as a refusal.
 */
#include "platform/ui/MessageBoxes.h"

#include <QGuiApplication>

namespace qui {

namespace {

MessageAnswerSource &answerSource()
{
    static MessageAnswerSource source;
    return source;
}

QMessageBox::StandardButton answer(const MessageRequest &request)
{
    if (answerSource())
        return answerSource()(request);
    const std::unique_ptr<QMessageBox> box = buildMessageBox(request);
    box->exec();
    // The result is the standard button matching the one the user clicked.
    return box->standardButton(box->clickedButton());
}

} // namespace

QString applicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

MessageRequest messageRequest(QWidget *parent, const QString &text)
{
    return {MessageKind::Message, parent,          applicationTitle(), text,
            QMessageBox::Ok,      QMessageBox::Ok, QMessageBox::NoIcon};
}

MessageRequest yesNoRequest(QWidget *parent, const QString &text, const QString &caption)
{
    // Only the yes/no box takes the caller's caption; the others use applicationTitle().
    return {MessageKind::YesNo,
            parent,
            caption,
            text,
            QMessageBox::Yes | QMessageBox::No,
            QMessageBox::Yes,
            QMessageBox::NoIcon};
}

MessageRequest errorRequest(QWidget *parent, const QString &text)
{
    return {MessageKind::Error, parent,          applicationTitle(),   text,
            QMessageBox::Ok,    QMessageBox::Ok, QMessageBox::Critical};
}

MessageRequest okCancelRequest(QWidget *parent, const QString &text)
{
    return {MessageKind::OkCancel,
            parent,
            applicationTitle(),
            text,
            QMessageBox::Ok | QMessageBox::Cancel,
            QMessageBox::Ok,
            QMessageBox::Question};
}

std::unique_ptr<QMessageBox> buildMessageBox(const MessageRequest &request)
{
    auto box = std::make_unique<QMessageBox>(request.icon, request.caption, request.text,
                                             request.buttons, request.parent);
    // Plain text format, so a message containing markup is shown as typed, not rendered.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(request.defaultButton);
    return box;
}

void showMessage(QWidget *parent, const QString &text)
{
    answer(messageRequest(parent, text));
}

bool askYesNo(QWidget *parent, const QString &text, const QString &caption)
{
    return answer(yesNoRequest(parent, text, caption)) == QMessageBox::Yes;
}

void showError(QWidget *parent, const QString &text)
{
    answer(errorRequest(parent, text));
}

bool askOkCancel(QWidget *parent, const QString &text)
{
    return answer(okCancelRequest(parent, text)) == QMessageBox::Ok;
}

void setAnswerSource(MessageAnswerSource source)
{
    answerSource() = std::move(source);
}

} // namespace qui
