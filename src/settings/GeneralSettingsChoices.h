#pragma once

#include <QList>
#include <QString>

// The web-search engines offered for the search-address template, and the speech voices.

struct SearchEngine {
    QString urlTemplate; // the stored value, with the "{selected.text}" placeholder
    QString name;
};

struct VoiceOption {
    QString id; // the stored value
    QString description;
};

const QList<SearchEngine>& searchEngines();
const QList<VoiceOption>& voiceOptions();

// "Onyx — deep, authoritative".
QString voiceRowText(const VoiceOption& voice);
