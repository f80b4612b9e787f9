/*
 * Tries the platform's opener first; only a refusal builds the two-line notice, address last.
 */
#include "ui/OpenLink.h"

#include "platform/engine/Application.h"
#include "ui/SaveNotice.h"

namespace links {

bool Open(const std::string& url) {
  if (engine::Application::OpenURL(url)) return true;
  SaveNotice::Tell(std::string(kNoBrowser) + "\n" + url);
  return false;
}

}  // namespace links
