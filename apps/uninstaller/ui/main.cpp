// uninstaller: removes the suite from this machine with administrator rights.
#include "apps/uninstaller/core/AppController.h"
#include "apps/uninstaller/ui/UninstallerWindow.h"
#include "platform/events/Events.h"
#include "platform/ui/Application.h"

namespace {

// Passes the question of ending with the last window on to the controller. It holds only a
// reference, so the controller must outlive it.
class Delegate : public suite::ui::ApplicationDelegate {
 public:
  explicit Delegate(uninstaller::AppController& controller) : controller_(controller) {}
  bool applicationShouldTerminateAfterLastWindowClosed() override {
    return controller_.applicationShouldTerminateAfterLastWindowClosed();
  }

 private:
  uninstaller::AppController& controller_;
};

}  // namespace

int main(int argc, char** argv) {
  suite::ui::Application app(argc, argv, "uninstaller", suite::events::fourCC("DsUn"), "uninstaller");
  // Widgets need the application object, so the window comes after it. The two callbacks below
  // capture the window by reference, so it is declared before the controller that is given them.
  UninstallerWindow window;
  uninstaller::Services services;
  services.runWithRights = uninstaller::runWithPkexec;
  services.display = [&window] { window.refresh(); };
  services.closeWindow = [&window] { window.close(); };
  services.helperPath = uninstaller::installedHelperPath();
  uninstaller::AppController controller(services);
  // Comes before awakeFromNib() and show(), so that the first picture already has the controller's
  // look.
  window.setController(&controller);
  controller.awakeFromNib();
  window.show();
  Delegate delegate(controller);
  return app.run(delegate);
}
