/* Drags files onto a window of the X display and drops them there, as a
 * Linux file manager does, by the XDND protocol with a text/uri-list: for
 * the tests of what the program does with files dropped onto its window.
 *
 *   xdnd-drop WINDOW-NAME FILE...
 *
 * Finds the top-level window named WINDOW-NAME that takes drops (it has the
 * XdndAware property), enters it, moves to its middle, and drops. Prints
 * "[drop] accepted" or "[drop] refused" and exits 0 only when the window
 * took the drop. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>

static Display *display;
static Atom xdnd_aware, xdnd_selection, xdnd_enter, xdnd_position, xdnd_status, xdnd_drop,
    xdnd_finished, xdnd_leave, action_copy, uri_list;
static Window source;
static char *uris;

/* A top-level window named `name` that takes drops, or 0. */
static Window find_window(Window from, const char *name) {
  Window root, parent, *children = NULL;
  unsigned int count = 0;
  if (!XQueryTree(display, from, &root, &parent, &children, &count))
    return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char *window_name = NULL;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *aware = NULL;
    if (XFetchName(display, children[i], &window_name) && strcmp(window_name, name) == 0 &&
        XGetWindowProperty(display, children[i], xdnd_aware, 0, 1, False, AnyPropertyType, &type,
                           &format, &items, &after, &aware) == Success &&
        items > 0)
      found = children[i];
    if (window_name != NULL)
      XFree(window_name);
    if (aware != NULL)
      XFree(aware);
    if (found == 0)
      found = find_window(children[i], name);
  }
  if (children != NULL)
    XFree(children);
  return found;
}

/* file:// URIs, one a line, as a file manager gives them. */
static char *uri_list_of(int count, char **paths) {
  size_t size = 1;
  for (int i = 0; i < count; ++i)
    size += 7 + 3 * strlen(paths[i]) + 2;
  char *list = malloc(size), *out = list;
  for (int i = 0; i < count; ++i) {
    out += sprintf(out, "file://");
    for (const unsigned char *c = (const unsigned char *)paths[i]; *c; ++c)
      out += (strchr("-._~/", *c) || (*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') ||
              (*c >= 'A' && *c <= 'Z'))
                 ? sprintf(out, "%c", *c)
                 : sprintf(out, "%%%02X", *c);
    out += sprintf(out, "\r\n");
  }
  return list;
}

static void send_message(Window target, Atom type, long l1, long l2, long l3, long l4) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)source;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

/* Gives the dragged files to whoever asks for them. */
static void answer(XSelectionRequestEvent *request) {
  XEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request->requestor;
  reply.xselection.selection = request->selection;
  reply.xselection.target = request->target;
  reply.xselection.time = request->time;
  reply.xselection.property = None;
  if (request->target == uri_list && request->property != None) {
    XChangeProperty(display, request->requestor, request->property, uri_list, 8, PropModeReplace,
                    (unsigned char *)uris, (int)strlen(uris));
    reply.xselection.property = request->property;
  }
  XSendEvent(display, request->requestor, False, NoEventMask, &reply);
  XFlush(display);
}

/* Handles events for up to `ms`, until a client message of `type` comes. */
static int wait_for(Atom type, int ms, XClientMessageEvent *got) {
  for (int waited = 0; waited < ms;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == SelectionRequest)
        answer(&event.xselectionrequest);
      else if (event.type == ClientMessage && event.xclient.message_type == type) {
        *got = event.xclient;
        return 1;
      }
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(ConnectionNumber(display), &readable);
    struct timeval step = {0, 20000};
    select(ConnectionNumber(display) + 1, &readable, NULL, NULL, &step);
    waited += 20;
  }
  return 0;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: xdnd-drop WINDOW-NAME FILE...\n");
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "xdnd-drop: no display\n");
    return 2;
  }
  xdnd_aware = XInternAtom(display, "XdndAware", False);
  xdnd_selection = XInternAtom(display, "XdndSelection", False);
  xdnd_enter = XInternAtom(display, "XdndEnter", False);
  xdnd_position = XInternAtom(display, "XdndPosition", False);
  xdnd_status = XInternAtom(display, "XdndStatus", False);
  xdnd_drop = XInternAtom(display, "XdndDrop", False);
  xdnd_finished = XInternAtom(display, "XdndFinished", False);
  xdnd_leave = XInternAtom(display, "XdndLeave", False);
  action_copy = XInternAtom(display, "XdndActionCopy", False);
  uri_list = XInternAtom(display, "text/uri-list", False);
  uris = uri_list_of(argc - 2, argv + 2);

  const Window root = DefaultRootWindow(display);
  const Window target = find_window(root, argv[1]);
  if (target == 0) {
    printf("[drop] no window named %s takes drops\n", argv[1]);
    return 1;
  }
  XWindowAttributes place;
  XGetWindowAttributes(display, target, &place);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, target, root, place.width / 2, place.height / 2, &x, &y, &child);

  source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, xdnd_selection, source, CurrentTime);
  XClientMessageEvent reply;
  send_message(target, xdnd_enter, 5L << 24, (long)uri_list, 0, 0);
  send_message(target, xdnd_position, 0, ((long)x << 16) | y, CurrentTime, (long)action_copy);
  if (!wait_for(xdnd_status, 5000, &reply) || (reply.data.l[1] & 1) == 0) {
    send_message(target, xdnd_leave, 0, 0, 0, 0);
    printf("[drop] refused\n");
    return 1;
  }
  send_message(target, xdnd_drop, 0, CurrentTime, 0, 0);
  const int finished = wait_for(xdnd_finished, 5000, &reply) && (reply.data.l[1] & 1) != 0;
  printf(finished ? "[drop] accepted\n" : "[drop] refused\n");
  XCloseDisplay(display);
  return finished ? 0 : 1;
}
