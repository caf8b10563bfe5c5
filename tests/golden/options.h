/* One line of each form; "int" is as wide as the CPU family makes it. */
struct st_opt {
    unsigned char CR;
    int           CNT;
    union {
        unsigned char BYTE;
        struct {
            unsigned char EN :1;
            unsigned char    :7;
        } BIT;
    } SR;
    unsigned char DR[2];
};
#define OPT (*(volatile struct st_opt *)0xFFFFF000)
