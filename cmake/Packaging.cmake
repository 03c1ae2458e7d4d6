# Debian packages of the programs: `cpack -G DEB` in the build folder writes
# loggerconfig (the window), loggerconfig-cli and loggersim. The last two are
# built without Qt, so machines that only script or test need no graphical
# libraries.
set(LOGGERCONFIG_MAINTAINER
    "loggerconfig maintainers <maintainers@users.noreply.c-seed-91bd6abd.example>"
    CACHE STRING "Maintainer field of the Debian packages (name <address>)")
set(LOGGERCONFIG_COPYRIGHT_HOLDER "loggerconfig maintainers"
    CACHE STRING "Copyright holder named in the Debian copyright file")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME loggerconfig)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${LOGGERCONFIG_MAINTAINER}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE loggerconfig)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies (Qt, the C++ runtime) are read from the installed binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripComments.cmake)

set(CPACK_DEBIAN_SIM_PACKAGE_NAME loggersim)
set(CPACK_DEBIAN_SIM_DESCRIPTION
"simulated water-network data logger for testing loggerconfig
loggersim plays one battery-powered field data logger on a pseudo-terminal:
it answers the commands of the infra-red head, or of a Hayes modem or fixed
line in front of the logger, from a setup file that describes the logger.
Directives given at start or through a named pipe make it go silent, drop
acknowledgements or corrupt checksums, so that scripts can test how the
programs behave when the line fails.
.
Sample loggers (single channel, multi-channel, pressure controller) are
installed in /usr/share/loggersim/loggers.")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME loggerconfig-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION
"read, change and copy the setup of a water-network data logger from scripts
loggerconfig-cli reaches one battery-powered field data logger through an
infra-red head, a Hayes modem, an SMS record file or an archived setup, reads
its whole setup and prints it as JSON. It sets values, applies a setup file
kept from another logger, compares two setup files and sends the changes
back, with the same checks and questions as the window program.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME loggerconfig)
set(CPACK_DEBIAN_GUI_DESCRIPTION
"read, view, change and send back the setup of a water-network data logger
loggerconfig shows the whole setup of one battery-powered field data logger
on pages (one per channel, the pressure controller, logging and call-in),
lets the user change it and sends the changes back. The logger is reached
through an infra-red head on a serial port, a Hayes modem, or offline through
its SMS record file or an archived setup. Setups can be saved as files,
loaded into another logger's pages and reviewed before they are sent.")

set(CPACK_COMPONENTS_ALL cli sim)
if(LOGGERCONFIG_GUI)
  list(PREPEND CPACK_COMPONENTS_ALL gui)
endif()
include(CPack)
