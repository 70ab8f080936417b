/*
 * Turns text ids into a caption and a message and passes them to the bound presenter.
 * MessageByIdArgs and MessageById2Args both build the text with MessageText and go through Show,
 * which returns the presenter's answer.
 */
#include "app/Msg.h"

namespace Msg {

std::string DefaultCaption;

namespace {
TPresenter& Presenter() {
  // Being local to the function, the presenter is constructed on first use, whatever the order of
  // static initialisation.
  static TPresenter presenter;
  return presenter;
}

void Cut(std::string& text) {
  if (text.size() > kTextBuffer - 1) text.resize(kTextBuffer - 1);
}
}  // namespace

void SetPresenter(TPresenter presenter) { Presenter() = std::move(presenter); }

std::string CaptionText(int captionId) { return captionId > 200 ? LoadText(captionId) : DefaultCaption; }

std::string MessageText(int textId, const std::vector<Translator::FmtArg>& args, int secondId) {
  std::string text = Translator::FormatText(LoadText(textId), args, kTextBuffer - 1);
  Cut(text);
  if (secondId >= 0) {
    // If the first text already fills 999 bytes, the cut below removes the second one entirely.
    text += LoadText(secondId);
    Cut(text);
  }
  return text;
}

namespace {
int Show(int captionId, int flags, const std::string& text) {
  const std::string caption = CaptionText(captionId);
  if (!Presenter()) return 1;
  return Presenter()(text, caption, flags);
}
}  // namespace

int MessageByIdArgs(int captionId, int flags, int textId, const std::vector<Translator::FmtArg>& args) {
  return Show(captionId, flags, MessageText(textId, args));
}

int MessageById2Args(int captionId, int flags, int textId, int secondId,
                     const std::vector<Translator::FmtArg>& args) {
  return Show(captionId, flags, MessageText(textId, args, secondId));
}

}  // namespace Msg
