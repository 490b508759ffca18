#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace qui {

// The only ways in which the program speaks to the user. Every box is modal to its parent.

enum class MessageKind {
    Message,  // plain box: application title, OK, no icon
    YesNo,    // question with its own caption: Yes (default) and No, no icon
    Error,    // the general error handler: application title, OK, critical icon
    OkCancel, // confirmation of a deletion: application title, OK (default) and Cancel
};

struct MessageRequest
{
    MessageKind kind = MessageKind::Message;
    QWidget *parent = nullptr;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers a request instead of a real box; tests install one so that nothing blocks.
using MessageAnswerSource = std::function<QMessageBox::StandardButton(const MessageRequest &)>;

// The caption of the boxes that have none of their own: the application's display name.
[[nodiscard]] QString applicationTitle();

void showMessage(QWidget *parent, const QString &text);
[[nodiscard]] bool askYesNo(QWidget *parent, const QString &text, const QString &caption);
void showError(QWidget *parent, const QString &text);
[[nodiscard]] bool askOkCancel(QWidget *parent, const QString &text);

// The request that each form makes, and the box that shows a request; the real path shows
// exactly this box.
[[nodiscard]] MessageRequest messageRequest(QWidget *parent, const QString &text);
[[nodiscard]] MessageRequest yesNoRequest(QWidget *parent, const QString &text,
                                          const QString &caption);
[[nodiscard]] MessageRequest errorRequest(QWidget *parent, const QString &text);
[[nodiscard]] MessageRequest okCancelRequest(QWidget *parent, const QString &text);
[[nodiscard]] std::unique_ptr<QMessageBox> buildMessageBox(const MessageRequest &request);

// Replaces the real boxes by `source`; nullptr brings them back.
void setAnswerSource(MessageAnswerSource source);

} // namespace qui
