#pragma once

#include "settings/RoundedPanel.h"

#include <QIcon>

class QAbstractButton;
class QLabel;

// One entry of the excluded list: the application's icon and name, and the trash button.
class ExcludedAppRow : public RoundedPanel {
    Q_OBJECT
public:
    ExcludedAppRow(const QString& identifier, const QIcon& icon, const QString& name, QWidget* parent = nullptr);

    const QString& identifier() const { return m_identifier; }
    QString name() const;
    QAbstractButton* trashButton() const { return m_trash; }

private:
    QString m_identifier;
    QLabel* m_name;
    QAbstractButton* m_trash;
};
