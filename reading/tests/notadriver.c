/* A shared library that is no reader driver: it lacks the entry points. */
int not_a_driver(void) { return 0; }
