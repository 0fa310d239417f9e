#pragma once

#include "answer/AnswerActions.h"

class PopupView;

// Gives an answer pop-up its answer actions: the toolbar's copy, share, notes and replace buttons,
// the play buttons of the answers, and the read-aloud of a read-aloud pop-up when it appears. They
// act on the latest answer once it has begun to arrive. Lives as long as the pop-up.
void attachAnswerActions(PopupView& popup, AnswerActions::Services services);
