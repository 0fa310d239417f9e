// The test target: a window with a text editor, a line field and a button. It answers one line on
// standard output for each command line on standard input (texts in Base64):
//   set <text>        puts the text into the editor        -> ok
//   set-field <text>  puts the text into the line field     -> ok
//   text              the editor's text                    -> <text>
//   selected          the editor's selected text           -> <text>
//   point <position>  screen point of that editor position  -> <x> <y>
//   center <widget>   screen point at the widget's centre   -> <x> <y>
//   focus <widget>    gives the widget the keyboard focus   -> ok
//   own-clipboard     puts text, HTML, a PNG image and a custom type on the clipboard -> ok
//   no-primary        from now on the editor's selections leave PRIMARY without owner, as editors that
//                     take no PRIMARY for a keyboard selection do  -> ok
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <string>

namespace {
QByteArray pngImage()
{
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(2, 2, 12, 8, QColor(200, 40, 90));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QString point(const QWidget* widget, QPoint local)
{
    const QPoint global = widget->mapToGlobal(local);
    return QStringLiteral("%1 %2").arg(global.x()).arg(global.y());
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quillmoth target"));
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new QPlainTextEdit;
    editor->setObjectName(QStringLiteral("editor"));
    editor->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 12));
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("field"));
    auto* button = new QPushButton(QStringLiteral("Button"));
    button->setObjectName(QStringLiteral("button"));
    layout->addWidget(editor);
    layout->addWidget(field);
    layout->addWidget(button);
    window.resize(640, 360);
    window.move(100, 100);
    window.show();

    const auto reply = [](const QString& line) { std::cout << line.toStdString() << std::endl; };
    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string raw;
        if (!std::getline(std::cin, raw)) {
            app.quit();
            return;
        }
        const QStringList words = QString::fromStdString(raw).split(u' ');
        const QString command = words.value(0);
        const QString argument = words.value(1);
        if (command == QLatin1String("set")) {
            editor->setPlainText(QString::fromUtf8(QByteArray::fromBase64(argument.toLatin1())));
            reply(QStringLiteral("ok"));
        } else if (command == QLatin1String("set-field")) {
            field->setText(QString::fromUtf8(QByteArray::fromBase64(argument.toLatin1())));
            reply(QStringLiteral("ok"));
        } else if (command == QLatin1String("text")) {
            reply(QString::fromLatin1(editor->toPlainText().toUtf8().toBase64()));
        } else if (command == QLatin1String("selected")) {
            const QString selected = editor->textCursor().selection().toPlainText();
            reply(QString::fromLatin1(selected.toUtf8().toBase64()));
        } else if (command == QLatin1String("point")) {
            QTextCursor cursor(editor->document());
            cursor.setPosition(argument.toInt());
            reply(point(editor->viewport(), editor->cursorRect(cursor).center()));
        } else if (command == QLatin1String("center")) {
            const QWidget* widget = window.findChild<QWidget*>(argument);
            reply(widget ? point(widget, widget->rect().center()) : QStringLiteral("none"));
        } else if (command == QLatin1String("focus")) {
            if (QWidget* widget = window.findChild<QWidget*>(argument)) {
                window.activateWindow();
                widget->setFocus();
            }
            reply(QStringLiteral("ok"));
        } else if (command == QLatin1String("own-clipboard")) {
            auto* data = new QMimeData;
            data->setText(QStringLiteral("before: plain text ✓"));
            data->setHtml(QStringLiteral("<p>before: <b>HTML</b></p>"));
            data->setData(QStringLiteral("image/png"), pngImage());
            data->setData(QStringLiteral("application/x-quillmoth-custom"), QByteArray("\x00\x01\xfe\xff custom", 11));
            QGuiApplication::clipboard()->setMimeData(data);
            reply(QStringLiteral("ok"));
        } else if (command == QLatin1String("no-primary")) {
            QObject::connect(editor, &QPlainTextEdit::selectionChanged, editor, [] {
                QTimer::singleShot(0, [] { QGuiApplication::clipboard()->clear(QClipboard::Selection); });
            });
            reply(QStringLiteral("ok"));
        } else {
            reply(QStringLiteral("unknown"));
        }
    });
    return app.exec();
}
