/* The halves of a union are named after that union, not another one. */
struct st_g {
    union {
        unsigned short WORD;
    } GR0;
    union {
        struct {
            unsigned char H;
            unsigned char L;
        } BYTE0;
    } GR1;
    union {
        union {
            unsigned short WORD;
            struct {
                unsigned char H;
                unsigned char L;
            } BYTE;
        } INNER;
    } GR2;
};
#define G (*(volatile struct st_g *)0xFFFF8A00)
