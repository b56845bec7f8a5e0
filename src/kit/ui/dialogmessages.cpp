/*
 * Implements the message service with standard Qt dialogs, each modal over the active window. show
 * picks the icon and title from the message kind, adds the buttons the message asks for, runs the
 * box and reports whether it was accepted. input and saveFileName return nullopt when the operator
 * cancels, and the typed text or chosen path otherwise.
 */
#include "kit/ui/dialogmessages.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kit {

bool DialogMessageService::show(const Message& message) {
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title = QStringLiteral("Informação");
    switch (message.kind) {
        case Kind::Information:
            break;
        case Kind::Warning:
            icon = QMessageBox::Warning;
            title = QStringLiteral("Aviso");
            break;
        case Kind::Error:
            icon = QMessageBox::Critical;
            title = QStringLiteral("Erro");
            break;
        case Kind::Confirmation:
            icon = QMessageBox::Question;
            title = QStringLiteral("Confirmação");
            break;
    }
    // The box starts with NoButton, so only the buttons added below appear.
    QMessageBox box(icon, title, message.text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* yes = nullptr;
    switch (message.buttons) {
        case Buttons::Ok:
            yes = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            break;
        case Buttons::Yes:
            yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
            break;
        case Buttons::YesNo: {
            yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
            QPushButton* no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
            box.setEscapeButton(no);
            // With defaultNo, No becomes the default and the answer is returned here, because the
            // shared path below would make Yes the default instead.
            if (message.defaultNo) {
                box.setDefaultButton(no);
                box.exec();
                return box.clickedButton() == yes;
            }
            break;
        }
    }
    box.setDefaultButton(yes);
    box.exec();
    // With Ok or Yes there is a single button, so any way of closing counts as true. Only YesNo
    // depends on the click, and Escape maps to No, which gives false.
    return message.buttons != Buttons::YesNo || box.clickedButton() == yes;
}

std::optional<QString> DialogMessageService::input(const QString& title, const QString& prompt,
                                                   const QString& value) {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(value);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancelling yields nullopt, so an empty text that was accepted stays distinct from a cancel.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

std::optional<QString> DialogMessageService::saveFileName(const QString& title,
                                                          const QString& suggested,
                                                          const QString& filter) {
    const QString f =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggested, filter);
    // getSaveFileName returns an empty string on cancel, so an empty result means no file was
    // chosen.
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

}  // namespace kit
