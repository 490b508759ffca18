#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

// The About box: the application title, the version, the maker, the maker's web address (opened
// in the browser when clicked) and telephone number.
class TAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutDlg(QWidget *parent = nullptr);

    // The maker's details shown in the box.
    static inline const QString Version = QStringLiteral("版本：V1.0.0");
    static inline const QString Maker = QStringLiteral("Dravenko");
    static inline const QString WebAddress = QStringLiteral("https://dravenko.example");
    static inline const QString Telephone = QStringLiteral("电话：010-5555 0123");
    static inline const QString Notice = QStringLiteral("本软件供个人免费使用");

    // Event handlers.
    void FormShow();
    void LabelWebsiteClick();

    // Window parts.
    QFrame *Panel = nullptr;
    QLabel *ProgramIcon = nullptr;
    QLabel *LabelProduct = nullptr;
    QLabel *LabelVersion = nullptr;
    QLabel *LabelNotice = nullptr;
    QLabel *LabelUnit = nullptr;
    QLabel *LabelWebsite = nullptr;
    QLabel *LabelPhone = nullptr;
    QPushButton *OKButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createParts();
    void createPanelContents();
    void centreOnScreen();
};
