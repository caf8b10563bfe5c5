/* A union register's line is as wide as the whole union. */
struct st_w {
    union {
        unsigned char BYTE;
        struct {
            unsigned char HI;
            unsigned char LO;
        } PAIR;
    } R16;
    union {
        unsigned char BYTE;
        struct {
            unsigned short W0;
            unsigned short W1;
        } QUAD;
    } R32;
    union {
        unsigned long LONG;
        unsigned char BUF[8];
    } R64;
};
#define WD (*(volatile struct st_w *)0xFFFFE300)
