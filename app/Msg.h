// The message service: every message the program shows goes through
// MessageById, which takes text ids, formats the translated text and shows
// it in the program's own message box.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "appcore/Translator.h"

namespace Msg {

// Caption of boxes whose caption id is 200 or less.
extern std::string DefaultCaption;

// Size of the shared text buffer: a message holds at most kTextBuffer - 1
// bytes; longer texts are cut there.
constexpr size_t kTextBuffer = 1000;

// Shows a box and returns the pressed button; the program binds its message
// box form here (keeping the screen cursor across the box), tests bind their
// own. Unbound: nothing is shown and the result is 1 (OK).
using TPresenter = std::function<int(const std::string& text, const std::string& caption, int flags)>;
void SetPresenter(TPresenter presenter);

// The caption of an id: LoadText(id) from 201 on, else DefaultCaption.
std::string CaptionText(int captionId);

// LoadText(textId) used as a format for the arguments (through the bounded
// formatter: the text comes from a language file), then, when secondId is
// not negative, LoadText(secondId) appended unformatted; cut to the buffer.
std::string MessageText(int textId, const std::vector<Translator::FmtArg>& args, int secondId = -1);

int MessageByIdArgs(int captionId, int flags, int textId, const std::vector<Translator::FmtArg>& args);
int MessageById2Args(int captionId, int flags, int textId, int secondId,
                     const std::vector<Translator::FmtArg>& args);

template <class... A>
int MessageById(int captionId, int flags, int textId, const A&... args) {
  return MessageByIdArgs(captionId, flags, textId, std::vector<Translator::FmtArg>{Translator::FmtArg(args)...});
}
template <class... A>
int MessageById2(int captionId, int flags, int textId, int secondId, const A&... args) {
  return MessageById2Args(captionId, flags, textId, secondId,
                          std::vector<Translator::FmtArg>{Translator::FmtArg(args)...});
}

}  // namespace Msg
