#pragma once

#include <QStringList>
#include <QWidget>

class SharePicker;

// An invisible anchor that shows the sharing choices for its items whenever `isPresented` is set,
// and clears it again once the user has chosen or dismissed them. No view uses it at present: the
// answer pop-up shares through its own button.
class SharingsPicker : public QWidget {
    Q_OBJECT
public:
    SharingsPicker(SharePicker& picker, QStringList sharingItems, QWidget* parent = nullptr);

    bool isPresented() const { return m_isPresented; }
    // Every time it is set to true a new set of choices is shown, on the next main-queue turn.
    void setPresented(bool presented);
    const QStringList& sharingItems() const { return m_sharingItems; }

signals:
    void isPresentedChanged(bool presented);

private:
    void chosen();

    SharePicker& m_picker;
    QStringList m_sharingItems;
    bool m_isPresented = false;
};
