#pragma once

#include <string>

#include "platform/scene/label.h"
#include "platform/scene/node.h"

namespace okey {

// A name is what a player typed: it shows exactly as written, never as markup.
inline void showPlainText(Node* labelNode, std::string text) {
    Label* label = labelNode ? labelNode->getInChildren<Label>() : nullptr;
    if (!label) return;
    label->setRichText(false);
    label->setText(std::move(text));
}

}  // namespace okey
