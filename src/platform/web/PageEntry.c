/* A program that the browser may suspend where it waits is entered through a
   promising call, which the page makes with main itself: it learns here
   where main is (C, unlike C++, lets a program name main). */
int main(int argc, char** argv);
void vsk_page_entry(int (*entry)(int, char**));

__attribute__((constructor)) static void NameEntry(void) { vsk_page_entry(main); }
